#pragma once
// The rows the management report tests read, inserted directly into a fresh test database:
//
//   bordero 100, factoring of cheques, client 1 "PADARIA BOM PAO LTDA" (trade name "BOM PAO",
//   ad valorem 3 %), dated 01/03/2024, every charge flag '1', rate 4, fees 10 + 5 + 2:
//     item 1  BANCO DO BRASIL 0001  CH001 ANA   due 10/03  1.000,00 / 950,00  settled 12/03
//     item 2  BRADESCO 0001         CH002 BETO  due 15/03    500,00 / 480,00  open (a cancelled
//             settlement left its date 12/03)
//     item 3  BANCO DO BRASIL 0001  CH003 CAIO  due 05/03    200,00 / 190,00  cancelled
//     item 4  BRADESCO 0001         CH004 DUDA  due 20/03    300,00 / 280,00  in collection
//   bordero 200, financing contract, client 2 "MERCADO SOL LTDA" (no trade name), dated
//   02/03/2024, rate 3, net 950,00, instalments 4 x 265,00 (principal share 250,00 each),
//   BANCO DO BRASIL 0001, IOF flag '1':
//     instalment 1 due 18/03 received 18/03, 2 due 25/03 open, 3 due 02/04 in collection,
//     4 due 28/03 cancelled
//   the account "1234-5" (2 %) with two movements of bordero 100: the settlement of item 1 and a
//   hand-typed row; attendant 7 "MARIA"; PARAMETROS IOF 1,5 %, CPMF 0,38 %, ISS 5 %.
namespace FixtureRelatorios {

void Carrega();

} // namespace FixtureRelatorios
