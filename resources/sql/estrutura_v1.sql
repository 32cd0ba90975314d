/* Schema version 1: tables with their primary keys and indexes, then the
   foreign keys. Later columns are added by the upgrade steps. */

create table GRUPO (
  ID_GRUPO   smallint not null,
  DESCRICAO  varchar(50),
  constraint PK_GRUPO primary key (ID_GRUPO)
);

create table INSS (
  DATA                   date not null,
  ANO                    smallint,
  MES                    smallint,
  VR_MINIMO              double precision,
  VR_MAXIMO              double precision,
  ALIQUOTA_GERAL         double precision,
  ALIQUOTA_SIMPLIFICADO  double precision,
  constraint PK_INSS primary key (DATA)
);

create table IR (
  DATA           date not null,
  FAIXA          integer not null,
  ANO            integer,
  MES            integer,
  VR_INICIAL     double precision,
  VR_FINAL       double precision,
  PERCENTUAL     double precision,
  VR_DEDUCAO     double precision,
  VR_DEPENDENTE  double precision,
  constraint PK_IR primary key (DATA, FAIXA)
);

create table MAPEAMENTO (
  SIGLA      varchar(10) not null,
  ID_GRUPO   smallint,
  ID_CONTA   smallint,
  RUBRICA    varchar(5),
  HISTORICO  varchar(80),
  constraint PK_MAPEAMENTO primary key (SIGLA)
);
create index IDX_MAPEAMENTO_1 on MAPEAMENTO (RUBRICA);

create table PESSOA (
  ID_PESSOA         integer not null,
  TIPO              varchar(8),
  CPF               varchar(11),
  CNPJ              varchar(14),
  NOME              varchar(60),
  FANTASIA          varchar(60),
  LOGRADOURO        varchar(80),
  BAIRRO            varchar(40),
  CIDADE            varchar(40),
  UF                varchar(2),
  PAIS              varchar(40),
  CEP               char(8),
  EMAIL             varchar(50),
  SITE              varchar(50),
  TELEFONE_FIXO     varchar(20),
  TELEFONE_CELULAR  varchar(20),
  constraint PK_PESSOA primary key (ID_PESSOA)
);
create index IX_FANTASIA on PESSOA (FANTASIA);
create index IX_NOME on PESSOA (NOME);

create table PROFISSIONAL (
  ID_PROFISSIONAL      integer not null,
  NOME                 varchar(60),
  NOME_PAI             varchar(60),
  NOME_MAE             varchar(60),
  DT_NASCIMENTO        date,
  SEXO                 varchar(9),
  ESTADO_CIVIL         varchar(13),
  LOGRADOURO           varchar(80),
  BAIRRO               varchar(40),
  CIDADE               varchar(40),
  UF                   varchar(2),
  CEP                  char(8),
  TELEFONE_FIXO        varchar(20),
  TELEFONE_CELULAR     varchar(20),
  CPF                  varchar(11),
  NIT                  varchar(11),
  PIS_PASEP            varchar(11),
  OCUPACAO             varchar(50),
  ORGAO_CLASSE         varchar(20),
  INSCRICAO            varchar(20),
  DT_INSCRICAO         date,
  QT_DEPENDENTES       smallint,
  INSCRICAO_MUNICIPAL  varchar(20),
  RG                   varchar(25),
  EMAIL                varchar(50),
  SITE                 varchar(50),
  SITUACAO             char(1),
  constraint PK_PROFISSIONAL primary key (ID_PROFISSIONAL)
);
create index IDX_PROFISSIONAL_1 on PROFISSIONAL (NOME);

create table SEST_SENAT (
  DATA            date not null,
  ANO             smallint,
  MES             smallint,
  ALIQUOTA_SEST   double precision,
  ALIQUOTA_SENAT  double precision,
  constraint PK_SEST_SENAT primary key (DATA)
);

create table CONTROLE_VERSAO (
  ID         smallint not null,
  ID_VERSAO  smallint,
  constraint PK_CONTROLE_VERSAO primary key (ID)
);

create table MUNICIPIO (
  ID_MUNICIPIO  integer not null,
  NOME          varchar(40) character set WIN1252 collate WIN_PTBR,
  UF            char(2) character set WIN1252 collate WIN_PTBR,
  CEP           char(8) character set WIN1252 collate WIN_PTBR,
  CO_IBGE       char(8) character set WIN1252 collate WIN_PTBR,
  constraint PK_MUNICIPIO primary key (ID_MUNICIPIO)
);

create table FERIADO (
  ID_MUNICIPIO  integer not null,
  ANO           smallint not null,
  MES           smallint not null,
  DIA           smallint not null,
  TIPO          char(5) character set WIN1252 collate WIN_PTBR,
  NOME          varchar(50) character set WIN1252 collate WIN_PTBR,
  DATA          date,
  constraint PK_FERIADO primary key (ID_MUNICIPIO, ANO, MES, DIA)
);

create table CAIXA (
  ID_PROFISSIONAL  integer not null,
  ANO              smallint not null,
  MES              smallint not null,
  DATA             date,
  SALDO            double precision,
  constraint PK_CAIXA primary key (ID_PROFISSIONAL, ANO, MES)
);

create table CONTA (
  ID_GRUPO         smallint not null,
  ID_CONTA         smallint not null,
  RUBRICA          varchar(5),
  DESCRICAO        varchar(80),
  LIVRO_CAIXA      char(1),
  LIMITE           char(1),
  PERCENTUAL_IR    double precision,
  PERCENTUAL_INSS  double precision,
  ORIGEM           char(1),
  constraint PK_CONTA primary key (ID_GRUPO, ID_CONTA)
);
create index IDX_CONTA_1 on CONTA (RUBRICA);

create table H_GPS (
  ID_PROFISSIONAL  integer not null,
  ANO_REF          smallint not null,
  MES_REF          smallint not null,
  ANO_REC          smallint,
  MES_REC          smallint,
  VR_REND_PJ       double precision,
  VR_REND_PF       double precision,
  VR_BASE_GPS      double precision,
  VR_GPS           double precision,
  VR_INSS_FONTE    double precision,
  ALIQUOTA         double precision,
  constraint PK_H_GPS primary key (ID_PROFISSIONAL, ANO_REF, MES_REF)
);

create table H_IR (
  ID_PROFISSIONAL  integer not null,
  ANO_REF          smallint not null,
  MES_REF          smallint not null,
  VR_TRABALHO      double precision,
  VR_ALUGUEIS      double precision,
  VR_OUTROS        double precision,
  VR_EXTERIOR      double precision,
  VR_PREVIDENCIA   double precision,
  VR_DEPENDENTES   double precision,
  VR_PENSAO        double precision,
  VR_LIVRO_CAIXA   double precision,
  VR_IR            double precision,
  constraint PK_H_IR primary key (ID_PROFISSIONAL, ANO_REF, MES_REF)
);

create table H_SEST_SENAT (
  ID_PROFISSIONAL  integer not null,
  ANO_REF          smallint not null,
  MES_REF          smallint not null,
  VR_REND_PF       double precision,
  VR_BASE          double precision,
  VR_SEST_SENAT    double precision,
  ALIQUOTA_SEST    double precision,
  ALIQUOTA_SENAT   double precision,
  constraint PK_H_SEST_SENAT primary key (ID_PROFISSIONAL, ANO_REF, MES_REF)
);

create table OBRIGACAO (
  ID_PROFISSIONAL  integer not null,
  NU_OBRIGACAO     integer not null,
  ANO              smallint,
  MES              smallint,
  RUBRICA          varchar(5),
  HISTORICO        varchar(80),
  DOCUMENTO        varchar(20),
  VALOR            double precision,
  DT_VENCIMENTO    date,
  DT_PAGAMENTO     date,
  VR_EFETIVO       double precision,
  SITUACAO         char(1),
  ID_GRUPO         smallint not null,
  ID_CONTA         smallint not null,
  ID_PESSOA        integer not null,
  constraint PK_OBRIGACAO primary key (ID_PROFISSIONAL, NU_OBRIGACAO)
);
create index IDX_OBRIGACAO_1 on OBRIGACAO (RUBRICA);

create table PARAMETROS (
  ID_PROFISSIONAL  integer not null,
  APURACAO         varchar(10),
  ALIQUOTA_ISS     double precision,
  ID_MUNICIPIO     integer,
  constraint PK_PARAMETROS primary key (ID_PROFISSIONAL)
);

create table RPA (
  ID_PROFISSIONAL  integer not null,
  NU_RPA           integer not null,
  DATA             date,
  ANO              smallint,
  MES              smallint,
  RUBRICA          varchar(5),
  HISTORICO        varchar(80),
  VR_SERVICO       double precision,
  VR_INSS          double precision,
  VR_IRRF          double precision,
  VR_ISS           double precision,
  VR_SEST_SENAT    double precision,
  ORIGEM           char(1),
  ALIQ_INSS        double precision,
  ALIQ_ISS         double precision,
  ALIQ_SS          double precision,
  VR_BASE_INSS     double precision,
  INSS_ACUMULADO   double precision,
  ID_GRUPO         smallint,
  ID_CONTA         smallint,
  ID_PESSOA        integer not null,
  constraint PK_RPA primary key (ID_PROFISSIONAL, NU_RPA)
);
create index IDX_RPA_1 on RPA (RUBRICA);

create table TRANSACAO (
  ID_PROFISSIONAL  integer not null,
  NU_TRANSACAO     integer not null,
  DATA             date,
  ANO              smallint,
  MES              smallint,
  RUBRICA          varchar(5),
  HISTORICO        varchar(80),
  DOCUMENTO        varchar(20),
  VALOR            double precision,
  NU_OBRIGACAO     integer,
  NU_RPA           integer,
  LIVRO_CAIXA      char(1),
  LIMITE           char(1),
  VR_BASE_IRRF     double precision,
  VR_BASE_INSS     double precision,
  VR_BASE_SS       double precision,
  ID_GRUPO         smallint not null,
  ID_CONTA         smallint not null,
  ID_PESSOA        integer not null,
  constraint PK_TRANSACAO primary key (ID_PROFISSIONAL, NU_TRANSACAO)
);
create index IDX_TRANSACAO_1 on TRANSACAO (RUBRICA);

alter table CAIXA add constraint PROFISSIONAL_CAIXA foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table CONTA add constraint GRUPO_CONTA foreign key (ID_GRUPO)
  references GRUPO (ID_GRUPO);
alter table H_GPS add constraint PROFISSIONAL_H_GPS foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table H_IR add constraint PROFISSIONAL_H_IR foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table H_SEST_SENAT add constraint PROFISSIONAL_H_SEST_SENAT foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table OBRIGACAO add constraint PESSOA_OBRIGACAO foreign key (ID_PESSOA)
  references PESSOA (ID_PESSOA);
alter table OBRIGACAO add constraint PROFISSIONAL_OBRIGACAO foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table OBRIGACAO add constraint CONTA_OBRIGACAO foreign key (ID_GRUPO, ID_CONTA)
  references CONTA (ID_GRUPO, ID_CONTA);
alter table PARAMETROS add constraint PROFISSIONAL_PARAMETROS foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
/* A municipality named by a professional's parameters cannot be deleted:
   the parameters are never removed behind the user's back. */
alter table PARAMETROS add constraint MUNICIPIO_PARAMETROS foreign key (ID_MUNICIPIO)
  references MUNICIPIO (ID_MUNICIPIO);
alter table RPA add constraint PESSOA_RPA foreign key (ID_PESSOA)
  references PESSOA (ID_PESSOA);
alter table RPA add constraint PROFISSIONAL_RPA foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table RPA add constraint CONTA_RPA foreign key (ID_GRUPO, ID_CONTA)
  references CONTA (ID_GRUPO, ID_CONTA);
alter table TRANSACAO add constraint CONTA_TRANSACAO foreign key (ID_GRUPO, ID_CONTA)
  references CONTA (ID_GRUPO, ID_CONTA);
alter table TRANSACAO add constraint PESSOA_TRANSACAO foreign key (ID_PESSOA)
  references PESSOA (ID_PESSOA);
alter table TRANSACAO add constraint PROFISSIONAL_TRANSACAO foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
alter table FERIADO add constraint MUNICIPIO_FERIADO foreign key (ID_MUNICIPIO)
  references MUNICIPIO (ID_MUNICIPIO);
