#pragma once

#include <QByteArray>

// A few codes of a clinic's day: most specific ones, and the heads of
// groups that a claim cannot use.
inline const QByteArray DeskFixture = R"sql(
INSERT INTO ICD10 VALUES ('M545', '下背痛', 'Low back pain', 'N');
INSERT INTO ICD10 VALUES ('M5450', '下背痛，未明示', 'Low back pain, unspecified', 'Y');
INSERT INTO ICD10 VALUES ('G4700', '失眠症，未明示', 'Insomnia, unspecified', 'Y');
INSERT INTO ICD10 VALUES ('S9340', '踝部韌帶扭傷', 'Sprain of ligament of ankle', 'N');
INSERT INTO ICD10 VALUES ('S93402A', '左側踝部韌帶扭傷，初期照護', 'Sprain of unspecified ligament of left ankle, initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('S52501A', '右側橈骨遠端骨折，初期照護', 'Fracture of lower end of right radius, initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('M436', '斜頸', 'Torticollis', 'Y');
)sql";
