/* Bank statements imported into the cash book: the professional's bank
   accounts (with the statement ids the bank writes and the remembered CSV
   column mapping), the identity of every statement line already posted, the
   rules that propose a line's person, account and history, and the persons
   confirmed for a description. */
create table CONTA_BANCARIA (
  ID_CONTA_BANCARIA  integer not null,
  ID_PROFISSIONAL    integer not null,
  NOME               varchar(60) not null,
  BANCO              varchar(32),
  NUMERO             varchar(32),
  LAYOUT_CSV         varchar(250),
  constraint PK_CONTA_BANCARIA primary key (ID_CONTA_BANCARIA)
);
create descending index IDX_CONTA_BANCARIA_MAX on CONTA_BANCARIA (ID_CONTA_BANCARIA);
alter table CONTA_BANCARIA add constraint PROFISSIONAL_CONTA_BANCARIA foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;

create table LINHA_EXTRATO (
  ID_CONTA_BANCARIA  integer not null,
  IDENTIDADE         varchar(64) not null,
  DATA               date not null,
  ID_PROFISSIONAL    integer not null,
  NU_TRANSACAO       integer not null,
  constraint PK_LINHA_EXTRATO primary key (ID_CONTA_BANCARIA, IDENTIDADE)
);
create index IDX_LINHA_EXTRATO_DATA on LINHA_EXTRATO (ID_CONTA_BANCARIA, DATA);
alter table LINHA_EXTRATO add constraint CONTA_BANCARIA_LINHA_EXTRATO foreign key (ID_CONTA_BANCARIA)
  references CONTA_BANCARIA (ID_CONTA_BANCARIA) on delete cascade;
/* A posting deleted from the book frees its statement line: importing the
   statement again proposes it anew. */
alter table LINHA_EXTRATO add constraint TRANSACAO_LINHA_EXTRATO foreign key (ID_PROFISSIONAL, NU_TRANSACAO)
  references TRANSACAO (ID_PROFISSIONAL, NU_TRANSACAO) on delete cascade;

create table REGRA_EXTRATO (
  ID_REGRA      integer not null,
  ORDEM         integer not null,
  TEXTO         varchar(80) not null,
  VALOR_MINIMO  double precision,
  VALOR_MAXIMO  double precision,
  SENTIDO       char(1),
  ID_PESSOA     integer,
  ID_GRUPO      smallint,
  ID_CONTA      smallint,
  HISTORICO     varchar(80),
  constraint PK_REGRA_EXTRATO primary key (ID_REGRA)
);
create descending index IDX_REGRA_EXTRATO_MAX on REGRA_EXTRATO (ID_REGRA);

create table PESSOA_EXTRATO (
  DESCRICAO  varchar(120) not null,
  ID_PESSOA  integer not null,
  constraint PK_PESSOA_EXTRATO primary key (DESCRICAO)
);
alter table PESSOA_EXTRATO add constraint PESSOA_PESSOA_EXTRATO foreign key (ID_PESSOA)
  references PESSOA (ID_PESSOA) on delete cascade;
