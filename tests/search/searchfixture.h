#pragma once

#include <QByteArray>

// A small code database for the search tests: a few codes for every
// criterion, with the mapping cases of the ICD-9 lookups.
inline const QByteArray SearchFixture = R"sql(
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '霍亂弧菌01型霍亂生物型所致之霍亂', 'Cholera due to Vibrio cholerae 01, biovar cholerae', 'Y');
INSERT INTO ICD10 VALUES ('A001', '霍亂弧菌01型El Tor生物型所致之霍亂', 'Cholera due to Vibrio cholerae 01, biovar eltor', 'N');
INSERT INTO ICD10 VALUES ('A0019', '其他霍亂弧菌所致之霍亂', 'Cholera due to other vibrio', 'Y');
INSERT INTO ICD10 VALUES ('B260', '流行性腮腺炎睪丸炎', 'Mumps orchitis', 'Y');
INSERT INTO ICD10 VALUES ('C61', '攝護腺惡性腫瘤', 'Malignant neoplasm of prostate', 'Y');
INSERT INTO ICD10 VALUES ('C63ZZZ', '男性生殖器官惡性腫瘤', 'Malignant neoplasm of male genital organ', 'Y');
INSERT INTO ICD10 VALUES ('C64', '腎臟惡性腫瘤', 'Malignant neoplasm of kidney', 'Y');
INSERT INTO ICD10 VALUES ('E119', '第二型糖尿病，無併發症', 'Type 2 diabetes mellitus without complications', 'Y');
INSERT INTO ICD10 VALUES ('G8311', '影響右側優勢側之上肢單癱', 'Monoplegia of upper limb affecting right dominant side', 'Y');
INSERT INTO ICD10 VALUES ('G8312', '影響左側優勢側之上肢單癱', 'Monoplegia of upper limb affecting left dominant side', 'Y');
INSERT INTO ICD10 VALUES ('G8313', '影響右側非優勢側之上肢單癱', 'Monoplegia of upper limb affecting right nondominant side', 'Y');
INSERT INTO ICD10 VALUES ('G8314', '影響左側非優勢側之上肢單癱', 'Monoplegia of upper limb affecting left nondominant side', 'Y');
INSERT INTO ICD10 VALUES ('H9011', '右耳傳導性聽力喪失', 'Conductive hearing loss, unilateral, right ear', 'Y');
INSERT INTO ICD10 VALUES ('H9013', '兩側傳導性聽力喪失', 'Conductive hearing loss, bilateral', 'Y');
INSERT INTO ICD10 VALUES ('I600000', '右側頸內動脈虹吸部蜘蛛網膜下腔出血，mRS 0', 'Subarachnoid hemorrhage, mRS 0', 'Y');
INSERT INTO ICD10 VALUES ('I600001', '右側頸內動脈虹吸部蜘蛛網膜下腔出血，mRS 1', 'Subarachnoid hemorrhage, mRS 1', 'Y');
INSERT INTO ICD10 VALUES ('K114', '唾液腺瘻管', 'Fistula of salivary gland', 'Y');
INSERT INTO ICD10 VALUES ('K50', '克隆氏病', 'Crohn''s disease [regional enteritis]', 'N');
INSERT INTO ICD10 VALUES ('M170', '雙側原發性膝部骨關節炎', 'Bilateral primary osteoarthritis of knee', 'Y');
INSERT INTO ICD10 VALUES ('N40', '攝護腺增生', 'Benign prostatic hyperplasia', 'N');
INSERT INTO ICD10 VALUES ('N70', '輸卵管炎及卵巢炎', 'Salpingitis and oophoritis', 'N');
INSERT INTO ICD10 VALUES ('O80', '單胎自然生產', 'Encounter for full-term uncomplicated delivery', 'Y');
INSERT INTO ICD10 VALUES ('S52501A', '右側橈骨遠端骨折，初期照護', 'Fracture of lower end of right radius, initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('S52501B', '右側橈骨遠端開放性骨折，初期照護', 'Open fracture of lower end of right radius, initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('S52501D', '右側橈骨遠端骨折，後續照護', 'Fracture of lower end of right radius, subsequent encounter', 'Y');
INSERT INTO ICD10 VALUES ('S52501S', '右側橈骨遠端骨折，後遺症', 'Fracture of lower end of right radius, sequela', 'Y');
INSERT INTO ICD10 VALUES ('S52502A', '左側橈骨遠端骨折，初期照護', 'Fracture of lower end of left radius, initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('S6210', '手腕骨折', 'Fracture of wrist', 'N');
INSERT INTO ICD10 VALUES ('S6010XA', '手指挫傷，初期照護之後', 'Contusion of finger, after initial encounter', 'Y');
INSERT INTO ICD10 VALUES ('S6010XD', '手指挫傷，初期照護', 'Contusion of finger, subsequent encounter', 'Y');
INSERT INTO ICD10 VALUES ('Z125', '攝護腺惡性腫瘤篩檢', 'Encounter for screening for malignant neoplasm of prostate', 'Y');
INSERT INTO ICD9 VALUES ('250.00', 'Diabetes mellitus without mention of complication', '糖尿病，未提及併發症');
INSERT INTO ICD9 VALUES ('430', 'Subarachnoid hemorrhage', '蜘蛛網膜下腔出血');
INSERT INTO ICD9 VALUES ('813.41', 'Closed fracture of lower end of radius', '橈骨下端閉鎖性骨折');
INSERT INTO ICD9 VALUES ('813.51', 'Open fracture of lower end of radius', '橈骨下端開放性骨折');
INSERT INTO ICD9 VALUES ('814.00', 'Closed fracture of carpal bone', '腕骨閉鎖性骨折');
INSERT INTO ICD9 VALUES ('999.9', 'Other complications of medical care', '其他醫療照護併發症');
INSERT INTO CM VALUES ('250.00', 'E11.9');
INSERT INTO CM VALUES ('430', 'I600000');
INSERT INTO CM VALUES ('813.41', 'S52501A');
INSERT INTO CM VALUES ('813.51', 'S52501B');
INSERT INTO CM VALUES ('814.00', 'S6210');
)sql";
