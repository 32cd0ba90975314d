alter table IR add VR_DEDUCAO_SIMPLES double precision default 0;
