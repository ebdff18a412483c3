CREATE TABLE "RIMO"."M_KANJA"
(
  "ID" integer NOT NULL DEFAULT 0,
  "KANA" character varying(50),
  "NAME" character varying(50),
  "SEX" integer,
  "BIRTH" timestamp with time zone,
  "POSTCD" character varying(10),
  "ADR1" character varying(60),
  "ADR2" character varying(60),
  "TEL" character varying(20),
  "KEITAI" character varying(20),
  "FAX" character varying(20),
  "MAIL" character varying(50),
  "BIKO" character varying(128),
  CONSTRAINT "M_KANJA_pkey" PRIMARY KEY ("ID")
)
WITH (
  OIDS=FALSE
);
ALTER TABLE "RIMO"."M_KANJA"
  OWNER TO postgres;
COMMENT ON TABLE "RIMO"."M_KANJA" IS '患者マスタ';
COMMENT ON COLUMN "RIMO"."M_KANJA"."ID" IS '患者ID';
COMMENT ON COLUMN "RIMO"."M_KANJA"."KANA" IS 'カナ';
COMMENT ON COLUMN "RIMO"."M_KANJA"."NAME" IS '氏名';
COMMENT ON COLUMN "RIMO"."M_KANJA"."SEX" IS '性別　男：０,女：１';
COMMENT ON COLUMN "RIMO"."M_KANJA"."BIRTH" IS '生年月日';
COMMENT ON COLUMN "RIMO"."M_KANJA"."POSTCD" IS '郵便番号';
COMMENT ON COLUMN "RIMO"."M_KANJA"."ADR1" IS '住所１';
COMMENT ON COLUMN "RIMO"."M_KANJA"."ADR2" IS '住所２';
COMMENT ON COLUMN "RIMO"."M_KANJA"."TEL" IS '電話番号';
COMMENT ON COLUMN "RIMO"."M_KANJA"."KEITAI" IS '携帯番号';
COMMENT ON COLUMN "RIMO"."M_KANJA"."FAX" IS 'FAX番号';
COMMENT ON COLUMN "RIMO"."M_KANJA"."MAIL" IS 'メールアドレス';
COMMENT ON COLUMN "RIMO"."M_KANJA"."BIKO" IS '備考';
