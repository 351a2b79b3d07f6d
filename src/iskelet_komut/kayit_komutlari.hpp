#pragma once
// The commands of saving outputs and of the skeleton export sessions in the dispatcher's table:
// save_export, pick_export_folder, save_export_into, save_export_yanina, iskeletli_basla,
// iskeletli_parca, iskeletli_kaydet, iskeletli_depoya, iskeletli_iptal.

namespace velmarquin {

class KomutTablosu;

void kayit_komutlarini_kaydet(KomutTablosu& tablo);

}  // namespace velmarquin
