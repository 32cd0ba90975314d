alter table CONTROLE_VERSAO add ID_RELEASE smallint;
