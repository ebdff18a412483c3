CREATE TABLE "RIMO"."M_VAKZIN"
(
  "WCD" integer NOT NULL,
  "WKANA" character varying(32),
  "WNAME" character varying(32),
  "WRNAME" character varying(2),
  "WSYU" integer,
  "NINI" integer,
  "DSPFLG" integer,
  "KIGO" character varying(1),
  CONSTRAINT "M_VAKZIN_pkey" PRIMARY KEY ("WCD")
)
WITH (
  OIDS=FALSE
);
ALTER TABLE "RIMO"."M_VAKZIN"
  OWNER TO postgres;
COMMENT ON TABLE "RIMO"."M_VAKZIN" IS 'ワクチンマスタ';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."WCD" IS 'ワクチンコード';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."WKANA" IS 'かな名';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."WNAME" IS 'ワクチン名称';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."WRNAME" IS '略称';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."WSYU" IS 'ワクチン種別';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."NINI" IS '任意';
COMMENT ON COLUMN "RIMO"."M_VAKZIN"."DSPFLG" IS '表示区分';
