#pragma once
// The store's twelve commands in the dispatcher's table, and the store's view of the running
// program (its local data folder and the platform's free-space query).

#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

class Uygulama;
class KomutTablosu;

// The store environment of the running program: the store folder lies in the program's local
// application-data folder; free space comes from the platform (statvfs on Linux).
DepoOrtami depo_ortami(Uygulama& uygulama);

// The path operations for other rooms that hold only the application handle.
inline Sonuc<std::filesystem::path> kaynak_klasoru(Uygulama& uygulama);
Sonuc<std::filesystem::path> var_olan_kaynak_yolu(Uygulama& uygulama, std::string_view kimlik);
Sonuc<std::vector<std::filesystem::path>> var_olan_kaynak_yollari(Uygulama& uygulama,
                                                                 const std::vector<std::string>& kimlikler);

// kaynak_depo_bilgi, kaynak_yaz, kaynak_yaz_tampon, kaynak_tampon_ac, kaynak_tampon_kapat,
// kaynak_bitir, kaynak_iptal, kaynak_oku, kaynak_boyut, kaynak_sil, kaynak_kopyala,
// kaynak_disa_kaydet.
void kaynak_depo_komutlarini_kaydet(KomutTablosu& tablo);

inline Sonuc<std::filesystem::path> kaynak_klasoru(Uygulama& uygulama) { return kaynak_klasoru(depo_ortami(uygulama)); }

}  // namespace velmarquin
