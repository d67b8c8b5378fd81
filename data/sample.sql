-- Sample code data written for this program: a small, coherent slice of
-- ICD-10-CM with Traditional Chinese and English names. Loaded into an
-- empty database that already has the tables.
INSERT INTO SOURCES VALUES ('ICD10', 'sample.sql', '範例資料', '');
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '霍亂弧菌01型霍亂生物型所致之霍亂', 'Cholera due to Vibrio cholerae 01, biovar cholerae', 'Y');
