/*
 * Prepares the process in three independent steps: building the configuration on a thread of its
 * own, filling the state store, and clearing what earlier runs left behind. Only the configuration
 * step reports failure to its caller.
 */
#include "baslangic/baslangic.hpp"

#include <pthread.h>

#include <memory>
#include <optional>

#include "cekirdek/gecici_kaydi.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/yerel_klasor.hpp"
#include "iskelet_komut/oturum_temizligi.hpp"
#include "iskelet_komut/oturumlar.hpp"
#include "kaynak_depo/yarim_temizligi.hpp"

namespace velmarquin {
namespace {

// Lives on the caller's stack, which is sound because the caller joins the thread before reading
// `sonuc` or returning.
struct YapilandirmaIsi {
  const std::function<UygulamaBaglami()>* kurucu;
  std::optional<UygulamaBaglami> sonuc;
};

void* yapilandirma_is_parcacigi(void* veri) {
  auto* is = static_cast<YapilandirmaIsi*>(veri);
  // An exception leaving a thread's start function would end the whole process, so it is turned
  // into an empty `sonuc`.
  try {
    is->sonuc.emplace((*is->kurucu)());
  } catch (...) {
    // Ends abnormally: the main thread sees no result.
  }
  return nullptr;
}

}  // namespace

Sonuc<UygulamaBaglami> yapilandirmayi_kur(const std::function<UygulamaBaglami()>& kurucu, std::size_t yigin) {
  YapilandirmaIsi is{&kurucu, std::nullopt};
  pthread_attr_t nitelik;
  if (pthread_attr_init(&nitelik) != 0) return hata(std::string(IS_PARCACIGI_ACILAMADI));
  pthread_t is_parcacigi;
  // A stack size the system rejects stops here before a thread is created, and gives the same
  // error as a failed creation.
  bool acildi = pthread_attr_setstacksize(&nitelik, yigin) == 0 &&
                pthread_create(&is_parcacigi, &nitelik, yapilandirma_is_parcacigi, &is) == 0;
  pthread_attr_destroy(&nitelik);
  if (!acildi) return hata(std::string(IS_PARCACIGI_ACILAMADI));
  pthread_setname_np(is_parcacigi, "yapilandirma");
  pthread_join(is_parcacigi, nullptr);
  if (!is.sonuc) return hata(std::string(YAPILANDIRMA_KURULAMADI));
  return std::move(*is.sonuc);
}

void durumlari_kaydet(DurumDeposu& depo) {
  depo.yonet(ExportDir{});
  depo.yonet(SonKayit{});
  depo.yonet(SistemYaziOnbellek{});
  depo.yonet(YaziAdayOnbellek{});
  depo.yonet(Oturumlar::yeni());
}

void kurulum_adimi(Uygulama& uygulama, const std::function<void()>& cokme_dinleyicisi_kur) {
  // Before anything of this process is recorded: what the records of ended processes name is
  // removed whatever its age; what a running window holds is left to it.
  if (auto yerel = yerel_uygulama_klasoru(uygulama)) {
    // Without a local folder only this block is skipped; the clean-ups below still run.
    const auto klasor = *yerel / std::string(GECICI_KAYIT_KLASORU_ADI);
    biten_sureclerin_geciclerini_temizle(klasor);
    (void)surec_gecici_kaydi().baslat(klasor);
  }
  yarim_kaynaklari_temizle(uygulama);
  eski_oturumlari_temizle(uygulama);
  // Calling an empty std::function would throw, hence the test.
  if (cokme_dinleyicisi_kur) cokme_dinleyicisi_kur();
}

}  // namespace velmarquin
