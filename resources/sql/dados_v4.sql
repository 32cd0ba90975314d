update CONTROLE_VERSAO set ID_VERSAO = 4 where ID = 1;
