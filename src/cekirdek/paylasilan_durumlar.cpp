/*
 * Typed shortcuts to two guarded states held by the application; callers receive references, not
 * copies.
 */
#include "cekirdek/paylasilan_durumlar.hpp"

#include "cekirdek/uygulama.hpp"

namespace velmarquin {

Korunan<SonKayit>& son_kayit_durumu(Uygulama& uygulama) { return uygulama.durum<SonKayit>(); }
Korunan<ExportDir>& export_dir_durumu(Uygulama& uygulama) { return uygulama.durum<ExportDir>(); }

}  // namespace velmarquin
