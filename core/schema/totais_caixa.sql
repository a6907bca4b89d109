/* Totals of the cash book per day and per month and kind (ENT_SAI, TIPO), so that the balances
   before a month and the extract's opening balances read a few rows instead of the whole history.

   Every write of CAIXA adds its change as rows of CAIXA_TOTAIS_NOVOS (the trigger below, in the
   writer's own transaction); rows are only ever inserted there, so writers of two workstations
   never wait for each other. CAIXA_TOTAIS_CONSOLIDA, run in a snapshot transaction, adds the
   pending changes to CAIXA_TOTAIS and removes them. The totals are the sum of both tables.

   NIVEL 'D': DATA is the day; 'M': DATA is the first day of the month; 'X': the one row that says
   the totals were built from every CAIXA row (written by the rebuild). ENT_SAI and TIPO are kept
   as written, without trailing blanks; VALOR at four decimals. Rows of CAIXA without a date,
   direction, kind or value count in no balance and have no totals. */

CREATE TABLE CAIXA_TOTAIS (
  NIVEL               CHAR(1) NOT NULL,
  DATA                DATE NOT NULL,
  ENT_SAI             VARCHAR(10) NOT NULL,
  TIPO                VARCHAR(15) NOT NULL,
  VALOR               NUMERIC(18,4) NOT NULL,
  CONSTRAINT PK_CAIXA_TOTAIS PRIMARY KEY (NIVEL, DATA, ENT_SAI, TIPO)
);

CREATE TABLE CAIXA_TOTAIS_NOVOS (
  NIVEL               CHAR(1) NOT NULL,
  DATA                DATE NOT NULL,
  ENT_SAI             VARCHAR(10) NOT NULL,
  TIPO                VARCHAR(15) NOT NULL,
  VALOR               NUMERIC(18,4) NOT NULL
);
CREATE INDEX IDX_CAIXA_TOTAIS_NOVOS ON CAIXA_TOTAIS_NOVOS (NIVEL, DATA);

SET TERM ^ ;

CREATE TRIGGER CAIXA_TOTAIS_AIUD FOR CAIXA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
  DECLARE VARIABLE V NUMERIC(18,4);
BEGIN
  IF (UPDATING) THEN
    IF (NEW.DATA IS NOT DISTINCT FROM OLD.DATA AND NEW.ENT_SAI IS NOT DISTINCT FROM OLD.ENT_SAI
        AND NEW.TIPO IS NOT DISTINCT FROM OLD.TIPO AND NEW.VALOR IS NOT DISTINCT FROM OLD.VALOR) THEN
      EXIT;
  IF (NOT INSERTING) THEN
    IF (OLD.DATA IS NOT NULL AND OLD.ENT_SAI IS NOT NULL AND OLD.TIPO IS NOT NULL AND OLD.VALOR IS NOT NULL) THEN
    BEGIN
      V = -CAST(OLD.VALOR AS NUMERIC(18,4));
      INSERT INTO CAIXA_TOTAIS_NOVOS (NIVEL, DATA, ENT_SAI, TIPO, VALOR)
      VALUES ('D', OLD.DATA, TRIM(TRAILING FROM OLD.ENT_SAI), TRIM(TRAILING FROM OLD.TIPO), :V);
      INSERT INTO CAIXA_TOTAIS_NOVOS (NIVEL, DATA, ENT_SAI, TIPO, VALOR)
      VALUES ('M', DATEADD(1 - EXTRACT(DAY FROM OLD.DATA) DAY TO OLD.DATA),
              TRIM(TRAILING FROM OLD.ENT_SAI), TRIM(TRAILING FROM OLD.TIPO), :V);
    END
  IF (NOT DELETING) THEN
    IF (NEW.DATA IS NOT NULL AND NEW.ENT_SAI IS NOT NULL AND NEW.TIPO IS NOT NULL AND NEW.VALOR IS NOT NULL) THEN
    BEGIN
      V = CAST(NEW.VALOR AS NUMERIC(18,4));
      INSERT INTO CAIXA_TOTAIS_NOVOS (NIVEL, DATA, ENT_SAI, TIPO, VALOR)
      VALUES ('D', NEW.DATA, TRIM(TRAILING FROM NEW.ENT_SAI), TRIM(TRAILING FROM NEW.TIPO), :V);
      INSERT INTO CAIXA_TOTAIS_NOVOS (NIVEL, DATA, ENT_SAI, TIPO, VALOR)
      VALUES ('M', DATEADD(1 - EXTRACT(DAY FROM NEW.DATA) DAY TO NEW.DATA),
              TRIM(TRAILING FROM NEW.ENT_SAI), TRIM(TRAILING FROM NEW.TIPO), :V);
    END
END^

/* Adds the pending changes to the totals and removes them. Run in a snapshot transaction: the sum
   and the removal see the same pending rows, and rows that other transactions add meanwhile stay
   pending. Two runs at once conflict, and the one that loses is simply rolled back. */
CREATE OR ALTER PROCEDURE CAIXA_TOTAIS_CONSOLIDA
AS
BEGIN
  MERGE INTO CAIXA_TOTAIS T
  USING (SELECT NIVEL, DATA, ENT_SAI, TIPO, SUM(VALOR) AS VALOR
         FROM CAIXA_TOTAIS_NOVOS GROUP BY NIVEL, DATA, ENT_SAI, TIPO) N
  ON T.NIVEL = N.NIVEL AND T.DATA = N.DATA AND T.ENT_SAI = N.ENT_SAI AND T.TIPO = N.TIPO
  WHEN MATCHED THEN UPDATE SET VALOR = T.VALOR + N.VALOR
  WHEN NOT MATCHED THEN INSERT (NIVEL, DATA, ENT_SAI, TIPO, VALOR)
    VALUES (N.NIVEL, N.DATA, N.ENT_SAI, N.TIPO, N.VALOR);
  DELETE FROM CAIXA_TOTAIS_NOVOS;
END^

/* One line per cash-book entry of the period (of one TIPO, or all when TIPO is empty), in date
   and ID order, with its cash (DIN) and cheque (CHE) credit and debit and the running balances,
   which start from the balances of the same entries before the period (the monthly totals before
   the period's month and the daily ones of its month before its first day).

   The kinds are compared trimmed. The loop runs once per row of a long extract, so it first
   compares the stored kinds to the ones the program writes: a comparison ignores trailing blanks,
   and a kind that matches is that literal once trimmed. Anything else (leading blanks, another
   kind, none) takes the general branch, which trims both kinds. Each branch sets only the column
   it moves and the balance it changes, and sets the column back to zero after the line is sent. */
CREATE OR ALTER PROCEDURE PROCESSA_CAIXA (
  DATAINICIAL DATE,
  DATAFINAL   DATE,
  TIPO        VARCHAR(15))
RETURNS (
  IDCAIXA     INTEGER,
  CAIDAT      DATE,
  CAITIPO     VARCHAR(15),
  CAIHIS      VARCHAR(120),
  CAICREDIN   NUMERIC(15,2),
  CAIDEBIDIN  NUMERIC(15,2),
  SALDODIN    NUMERIC(15,2),
  CAICRECHE   NUMERIC(15,2),
  CAIDEBCHE   NUMERIC(15,2),
  SALDOCHE    NUMERIC(15,2))
AS
  DECLARE VARIABLE FILTRO VARCHAR(15);
  DECLARE VARIABLE TODOS BOOLEAN;
  DECLARE VARIABLE ES VARCHAR(10);
  DECLARE VARIABLE SDIN DOUBLE PRECISION;
  DECLARE VARIABLE SCHE DOUBLE PRECISION;
  DECLARE VARIABLE MES DATE;
  DECLARE VARIABLE ZERO NUMERIC(15,2) = 0;
  DECLARE VARIABLE GERAL BOOLEAN = FALSE;
BEGIN
  FILTRO = UPPER(TRIM(COALESCE(TIPO, '')));
  TODOS = (FILTRO = '');
  MES = DATEADD(1 - EXTRACT(DAY FROM DATAINICIAL) DAY TO DATAINICIAL);

  SELECT
    COALESCE(SUM(CASE WHEN TRIM(C.ENT_SAI) = 'ENTRADA' AND TRIM(C.TIPO) = 'DINHEIRO' THEN C.VALOR ELSE 0 END), 0)
  - COALESCE(SUM(CASE WHEN TRIM(C.ENT_SAI) = 'SAIDA' AND TRIM(C.TIPO) IN ('DINHEIRO', 'FACTORING', 'DESPESA') THEN C.VALOR ELSE 0 END), 0),
    COALESCE(SUM(CASE WHEN TRIM(C.ENT_SAI) = 'ENTRADA' AND TRIM(C.TIPO) = 'CHEQUE' THEN C.VALOR ELSE 0 END), 0)
  - COALESCE(SUM(CASE WHEN TRIM(C.ENT_SAI) = 'SAIDA' AND TRIM(C.TIPO) = 'CHEQUE' THEN C.VALOR ELSE 0 END), 0)
  FROM (SELECT ENT_SAI, TIPO, VALOR FROM CAIXA_TOTAIS WHERE NIVEL = 'M' AND DATA < :MES
        UNION ALL
        SELECT ENT_SAI, TIPO, VALOR FROM CAIXA_TOTAIS_NOVOS WHERE NIVEL = 'M' AND DATA < :MES
        UNION ALL
        SELECT ENT_SAI, TIPO, VALOR FROM CAIXA_TOTAIS WHERE NIVEL = 'D' AND DATA >= :MES AND DATA < :DATAINICIAL
        UNION ALL
        SELECT ENT_SAI, TIPO, VALOR FROM CAIXA_TOTAIS_NOVOS WHERE NIVEL = 'D' AND DATA >= :MES AND DATA < :DATAINICIAL) C
  WHERE :FILTRO = '' OR UPPER(TRIM(C.TIPO)) = :FILTRO
  INTO :SDIN, :SCHE;

  CAICREDIN = 0;
  CAIDEBIDIN = 0;
  CAICRECHE = 0;
  CAIDEBCHE = 0;
  SALDODIN = SDIN;
  SALDOCHE = SCHE;

  FOR SELECT C.ID, C.DATA, C.TIPO, C.JUSTIFICATIVA, C.ENT_SAI, COALESCE(C.VALOR, 0) AS VALOR
      FROM CAIXA C
      WHERE C.DATA >= :DATAINICIAL AND C.DATA <= :DATAFINAL
        AND (:TODOS OR UPPER(TRIM(C.TIPO)) = :FILTRO)
      ORDER BY C.DATA, C.ID
      AS CURSOR L
  DO
  BEGIN
    IDCAIXA = L.ID;
    CAIDAT = L.DATA;
    CAIHIS = L.JUSTIFICATIVA;
    IF (L.ENT_SAI = 'ENTRADA') THEN
      IF (L.TIPO = 'DINHEIRO') THEN
      BEGIN
        CAITIPO = 'DINHEIRO';
        CAICREDIN = L.VALOR;
        SDIN = SDIN + CAICREDIN;
        SALDODIN = SDIN;
        SUSPEND;
        CAICREDIN = ZERO;
      END
      ELSE IF (L.TIPO = 'CHEQUE') THEN
      BEGIN
        CAITIPO = 'CHEQUE';
        CAICRECHE = L.VALOR;
        SCHE = SCHE + CAICRECHE;
        SALDOCHE = SCHE;
        SUSPEND;
        CAICRECHE = ZERO;
      END
      ELSE IF (L.TIPO = 'FACTORING') THEN
      BEGIN
        CAITIPO = 'FACTORING';
        SUSPEND;
      END
      ELSE IF (L.TIPO = 'DESPESA') THEN
      BEGIN
        CAITIPO = 'DESPESA';
        SUSPEND;
      END
      ELSE
        GERAL = TRUE;
    ELSE IF (L.ENT_SAI = 'SAIDA') THEN
      IF (L.TIPO = 'CHEQUE') THEN
      BEGIN
        CAITIPO = 'CHEQUE';
        CAIDEBCHE = L.VALOR;
        SCHE = SCHE - CAIDEBCHE;
        SALDOCHE = SCHE;
        SUSPEND;
        CAIDEBCHE = ZERO;
      END
      ELSE
      BEGIN
        IF (L.TIPO = 'DINHEIRO') THEN
          CAITIPO = 'DINHEIRO';
        ELSE IF (L.TIPO = 'FACTORING') THEN
          CAITIPO = 'FACTORING';
        ELSE IF (L.TIPO = 'DESPESA') THEN
          CAITIPO = 'DESPESA';
        ELSE
          GERAL = TRUE;
        IF (NOT GERAL) THEN
        BEGIN
          CAIDEBIDIN = L.VALOR;
          SDIN = SDIN - CAIDEBIDIN;
          SALDODIN = SDIN;
          SUSPEND;
          CAIDEBIDIN = ZERO;
        END
      END
    ELSE
      GERAL = TRUE;

    IF (GERAL) THEN
    BEGIN
      GERAL = FALSE;
      CAITIPO = TRIM(L.TIPO);
      ES = TRIM(L.ENT_SAI);
      IF (ES = 'ENTRADA' AND CAITIPO = 'DINHEIRO') THEN
        CAICREDIN = L.VALOR;
      ELSE IF (ES = 'ENTRADA' AND CAITIPO = 'CHEQUE') THEN
        CAICRECHE = L.VALOR;
      ELSE IF (ES = 'SAIDA' AND CAITIPO = 'CHEQUE') THEN
        CAIDEBCHE = L.VALOR;
      ELSE IF (ES = 'SAIDA' AND CAITIPO IN ('DINHEIRO', 'FACTORING', 'DESPESA')) THEN
        CAIDEBIDIN = L.VALOR;
      SDIN = SDIN + CAICREDIN - CAIDEBIDIN;
      SCHE = SCHE + CAICRECHE - CAIDEBCHE;
      SALDODIN = SDIN;
      SALDOCHE = SCHE;
      SUSPEND;
      CAICREDIN = ZERO;
      CAIDEBIDIN = ZERO;
      CAICRECHE = ZERO;
      CAIDEBCHE = ZERO;
    END
  END
END^

SET TERM ; ^
