/* Carnê-Leão Web export: the professional's occupation code and Receita
   Saúde mark, the account's code with the payer's origin, the posting's
   beneficiary, and the export batches with the postings each one wrote. */
alter table PROFISSIONAL add CO_OCUPACAO_CLW smallint;
alter table PROFISSIONAL add RECEITA_SAUDE char(1);
alter table CONTA add CODIGO_CARNE_LEAO varchar(30);
alter table CONTA add ORIGEM_CARNE_LEAO char(2);
alter table TRANSACAO add ID_BENEFICIARIO integer;
alter table TRANSACAO add BENEFICIARIO_SEM_CPF char(1);
alter table TRANSACAO add constraint PESSOA_BENEFICIARIO_TRANSACAO foreign key (ID_BENEFICIARIO)
  references PESSOA (ID_PESSOA);
create table EXPORTACAO_CLW (
  ID_PROFISSIONAL      integer not null,
  NU_EXPORTACAO        integer not null,
  ANO                  smallint not null,
  MES_INICIAL          smallint not null,
  MES_FINAL            smallint not null,
  DT_EXPORTACAO        timestamp not null,
  ARQUIVOS             varchar(32000),
  LINHAS_RENDIMENTOS   integer,
  LINHAS_PAGAMENTOS    integer,
  DT_DESFEITA          timestamp,
  constraint PK_EXPORTACAO_CLW primary key (ID_PROFISSIONAL, NU_EXPORTACAO)
);
create table EXPORTACAO_CLW_TRANSACAO (
  ID_PROFISSIONAL  integer not null,
  NU_TRANSACAO     integer not null,
  NU_EXPORTACAO    integer not null,
  HASH_LINHA       bigint,
  constraint PK_EXPORTACAO_CLW_TRANSACAO primary key (ID_PROFISSIONAL, NU_TRANSACAO)
);
alter table EXPORTACAO_CLW add constraint PROFISSIONAL_EXPORTACAO_CLW foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table EXPORTACAO_CLW_TRANSACAO add constraint EXPORTACAO_CLW_TRANSACAO_LOTE
  foreign key (ID_PROFISSIONAL, NU_EXPORTACAO) references EXPORTACAO_CLW (ID_PROFISSIONAL, NU_EXPORTACAO)
  on delete cascade;
alter table EXPORTACAO_CLW_TRANSACAO add constraint TRANSACAO_EXPORTACAO_CLW
  foreign key (ID_PROFISSIONAL, NU_TRANSACAO) references TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO)
  on delete cascade;
