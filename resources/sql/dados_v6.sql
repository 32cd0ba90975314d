/* The marks of each batch move into the year's row: "posting batch hash"
   lines; the per-posting table goes. */
insert into EXPORTACAO_CLW_MARCAS (ID_PROFISSIONAL, ANO, MARCAS)
  select L.ID_PROFISSIONAL, L.ANO,
         list(M.NU_TRANSACAO || ' ' || M.NU_EXPORTACAO || ' ' || coalesce(M.HASH_LINHA, 0), ascii_char(10))
  from EXPORTACAO_CLW_TRANSACAO M
  join EXPORTACAO_CLW L on L.ID_PROFISSIONAL = M.ID_PROFISSIONAL and L.NU_EXPORTACAO = M.NU_EXPORTACAO
  group by L.ID_PROFISSIONAL, L.ANO;
drop table EXPORTACAO_CLW_TRANSACAO;
update CONTROLE_VERSAO set ID_VERSAO = 6 where ID = 1;
