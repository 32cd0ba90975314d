/* Carnê-Leão Web export marks kept compactly: one row per professional and
   calendar year holding, for every exported posting of that year, the batch
   that wrote it and the hash of the line written. */
create table EXPORTACAO_CLW_MARCAS (
  ID_PROFISSIONAL  integer not null,
  ANO              smallint not null,
  MARCAS           blob sub_type 0,
  constraint PK_EXPORTACAO_CLW_MARCAS primary key (ID_PROFISSIONAL, ANO)
);
alter table EXPORTACAO_CLW_MARCAS add constraint PROFISSIONAL_MARCAS_CLW foreign key (ID_PROFISSIONAL)
  references PROFISSIONAL (ID_PROFISSIONAL) on delete cascade;
/* Postings deleted from a year that has marks: their marks no longer count,
   and the next export of the year drops them (the number may be given to a
   new posting). */
create table EXPORTACAO_CLW_EXCLUIDA (
  ID_PROFISSIONAL  integer not null,
  ANO              smallint not null,
  NU_TRANSACAO     integer not null,
  constraint PK_EXPORTACAO_CLW_EXCLUIDA primary key (ID_PROFISSIONAL, ANO, NU_TRANSACAO)
);
set term ^ ;
create trigger TRANSACAO_EXCLUIDA_CLW for TRANSACAO after delete as
begin
  if (exists(select 1 from EXPORTACAO_CLW_MARCAS where ID_PROFISSIONAL = old.ID_PROFISSIONAL and ANO = old.ANO)) then
    update or insert into EXPORTACAO_CLW_EXCLUIDA (ID_PROFISSIONAL, ANO, NU_TRANSACAO)
      values (old.ID_PROFISSIONAL, old.ANO, old.NU_TRANSACAO) matching (ID_PROFISSIONAL, ANO, NU_TRANSACAO);
end^
set term ; ^
