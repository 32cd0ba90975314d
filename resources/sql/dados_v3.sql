update CONTROLE_VERSAO set ID_VERSAO = 3 where ID = 1;
