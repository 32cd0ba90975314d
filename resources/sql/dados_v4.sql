/* Carnê-Leão codes of the shipped chart; accounts without one (freight,
   passengers, rents and pensions from companies, movements, IRRF, fines,
   interest) are not exported. */
update CONTA set
  CODIGO_CARNE_LEAO = case
    when ID_GRUPO = 1 and ID_CONTA in (1, 2) then 'R01.001.001'
    when ID_GRUPO = 1 and ID_CONTA = 3 then 'R01.004.001'
    when ID_GRUPO = 1 and ID_CONTA = 4 then 'R01.003.001'
    when ID_GRUPO = 1 and ID_CONTA = 7 then 'R01.002.001'
    when ID_GRUPO = 2 and ID_CONTA in (1, 2) then 'R01.001.001'
    when ID_GRUPO = 2 and ID_CONTA = 3 then 'R01.004.001'
    when ID_GRUPO = 3 and ID_CONTA = 1 then 'P10.01.00002'
    when ID_GRUPO = 3 and ID_CONTA = 2 then 'P10.01.00001'
    when ID_GRUPO = 3 and ID_CONTA between 3 and 14 then 'P10.01.' || lpad(ID_CONTA, 5, '0')
    when ID_GRUPO = 3 and ID_CONTA = 15 then 'P20.01.00001'
    when ID_GRUPO = 3 and ID_CONTA = 16 then 'P20.01.00002'
    when ID_GRUPO = 4 and ID_CONTA = 6 then 'P20.01.00004'
    when ID_GRUPO = 4 and ID_CONTA between 1 and 18 then 'P11.01.' || lpad(ID_CONTA, 5, '0')
  end,
  ORIGEM_CARNE_LEAO = case
    when ID_GRUPO = 1 and ID_CONTA in (1, 4, 7) then 'PF'
    when ID_GRUPO = 1 and ID_CONTA in (2, 3) then 'EX'
    when ID_GRUPO = 2 and ID_CONTA = 1 then 'PJ'
    when ID_GRUPO = 2 and ID_CONTA in (2, 3) then 'EX'
  end
where ID_GRUPO in (1, 2, 3, 4) and (ORIGEM = 'S' or (ID_GRUPO = 3 and ID_CONTA in (15, 16)));
update CONTROLE_VERSAO set ID_VERSAO = 4 where ID = 1;
