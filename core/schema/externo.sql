/* External cash-book database: the CAIXA table that the cash export of another installation
   writes into, with the same columns as the main database's CAIXA. */

CREATE TABLE CAIXA (
  ID                  INTEGER NOT NULL,
  DATA                DATE,
  VALOR               DOUBLE PRECISION,
  ENT_SAI             CHAR(10),
  TIPO                VARCHAR(15),
  JUSTIFICATIVA       VARCHAR(120),
  NUM_BORDERO         INTEGER,
  EXTERNO             CHAR(1),
  DATA_ALTERADO       TIMESTAMP,
  SALDO               DOUBLE PRECISION,
  CONSTRAINT PK_CAIXA__ID PRIMARY KEY (ID)
);
CREATE INDEX IDX_CAIXA_DATA ON CAIXA (DATA);
CREATE INDEX IDX_CAIXA_NUM_BORDERO ON CAIXA (NUM_BORDERO);

CREATE GENERATOR GEN_CAIXA_ID;

SET TERM ^ ;

CREATE TRIGGER CAIXA_BI FOR CAIXA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_CAIXA_ID, 1);
END^

SET TERM ; ^
