update CONTROLE_VERSAO set ID_VERSAO = 5 where ID = 1;
