#include "iskelet_komut/iskeletli_kayit.hpp"

#include <unistd.h>

#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/gecici_kaydi.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/uygulama.hpp"
#include "iskelet/resim.hpp"
#include "iskelet_komut/kaydetme.hpp"
#include "iskelet_komut/kayit_kurallari.hpp"
#include "iskelet_komut/kayit_oturumu.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

// ---- KayitHedefi and the result ------------------------------------------------------------

namespace {

std::string tur_adi(const nlohmann::json& d) {
  switch (d.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "floating point";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

Sonuc<std::string> metin_alani(const nlohmann::json& nesne, const char* ad) {
  auto it = nesne.find(ad);
  if (it == nesne.end()) return hata(std::string("missing field `") + ad + "`");
  if (!it->is_string()) return hata("invalid type: " + tur_adi(*it) + ", expected a string");
  return it->get<std::string>();
}

}  // namespace

Sonuc<KayitHedefi> kayit_hedefi_coz(const nlohmann::json& d) {
  if (!d.is_object()) return hata("invalid type: " + tur_adi(d) + ", expected internally tagged enum KayitHedefi");
  auto tur = metin_alani(d, "tur");
  if (!tur) return tur.hata_degeri();
  KayitHedefi h;
  if (*tur == "pencere" || *tur == "klasor") {
    h.tur = *tur == "pencere" ? KayitHedefi::Tur::pencere : KayitHedefi::Tur::klasor;
    auto ad = metin_alani(d, "ad");
    if (!ad) return ad.hata_degeri();
    h.ad = std::move(*ad);
  } else if (*tur == "yanina") {
    h.tur = KayitHedefi::Tur::yanina;
    auto ek = metin_alani(d, "ek");
    if (!ek) return ek.hata_degeri();
    h.ek = std::move(*ek);
  } else {
    return hata("unknown variant `" + utf8_onar(*tur) + "`, expected one of `pencere`, `klasor`, `yanina`");
  }
  return h;
}

std::string iskelet_kayit_sonucu_json(const IskeletKayitSonucu& s) {
  nlohmann::ordered_json o;
  o["saved"] = s.saved;
  o["ad"] = s.ad;
  o["bayt"] = s.bayt;
  o["rapor"] = s.rapor ? doldurma_raporu_degeri(*s.rapor) : nlohmann::ordered_json(nullptr);
  return o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- fill options --------------------------------------------------------------------------

iskelet::DoldurmaAyarlari kayit_doldurma_ayarlari(const fs::path& is_klasoru) {
  iskelet::DoldurmaAyarlari a;
  a.tasma_klasoru = is_klasoru;
  a.isci_sayisi = 0;
  a.resim_istekleri = true;
  a.resim_isleyici = iskelet::resim_istegini_uygula;
  return a;
}

// ---- the blocking bodies -------------------------------------------------------------------

Sonuc<DosyayaDoldurmaSonucu> iskeleti_hedefe_yaz(const fs::path& yukleme, const std::vector<fs::path>& kaynaklar,
                                                 const fs::path& hedef, const iskelet::DoldurmaAyarlari& ayarlar) {
  if (!hedef.has_filename()) return hata(std::string(KAYIT_YERI_YOK));
  // A temp file of this save alone, made new beside the target: two saves of one target, in this
  // process or in two windows, never share a file, and the last rename wins with a whole output.
  const fs::path gecici = gecici_kardes_yolu(hedef);
  KayitliGecici kayit(gecici);
  // Filled, flushed and closed (or deleted on failure) by the engine's file fill, which creates
  // the file with O_EXCL | O_NOFOLLOW: 64 random bits make a taken name a failure not worth a retry.
  // A folder that is gone or locked is the user's chosen folder, and the sentence names it.
  const fs::path klasor = hedef.parent_path();
  auto sonuc = iskeleti_dosyaya_doldur(yukleme, kaynaklar, gecici, ayarlar, "PDF yazılamadı", klasor);
  if (!sonuc) return sonuc;
  // The target is replaced only by this rename.
  if (::rename(gecici.c_str(), hedef.c_str()) != 0) {
    const int hata_no = errno;
    ::unlink(gecici.c_str());
    return hata(hedef_hatasi_metni("PDF yazılamadı", DosyaHatasi::errno_ile(hata_no), klasor, std::nullopt));
  }
  klasoru_senkronla(hedef.parent_path());
  return sonuc;
}

Sonuc<std::uint64_t> iskeleti_depoya_yaz(const fs::path& depo_klasoru, std::string_view kimlik, const fs::path& yukleme,
                                         const std::vector<fs::path>& kaynaklar, DosyaSistemi& dfs) {
  // An upload of its own for the job: it never mixes with one the page is sending meanwhile.
  const std::string yukleme_kimligi = yeni_yukleme_kimligi();
  auto yarim = yarim_kaynak_yolu(depo_klasoru, kimlik, yukleme_kimligi);
  if (!yarim) return yarim.hata_degeri();
  surec_gecici_kaydi().ekle(*yarim);
  auto sonuc = iskeleti_dosyaya_doldur(yukleme, kaynaklar, *yarim, {}, "PDF diske yazılamadı");
  if (!sonuc) {
    surec_gecici_kaydi().cikar(*yarim);  // the fill deleted it
    return sonuc.hata_degeri();
  }
  // The store checks the size, flushes and renames onto the job's PDF (or deletes the partial file).
  auto bitti = yarim_dosyayi_tamamla(depo_klasoru, kimlik, yukleme_kimligi, sonuc->bayt, dfs);
  if (!bitti) return bitti.hata_degeri();
  return sonuc->bayt;
}

// ---- the commands --------------------------------------------------------------------------

namespace {

// Deletes the session's upload file when the command ends, however it ends.
struct YuklemeyiSil {
  const KayitOturumu& oturum;
  const DepoOrtami& ortam;
  ~YuklemeyiSil() { (void)yukleme_dosyasini_sil(oturum, ortam); }
};

}  // namespace

Sonuc<IskeletKayitSonucu> iskeletli_kaydet(Uygulama& uygulama, std::string_view oturum_id, const KayitHedefi& hedef) {
  auto alinan = oturumu_al(uygulama.durum<Oturumlar>(), oturum_id);
  if (!alinan) return alinan.hata_degeri();
  const KayitOturumu& oturum = *alinan;
  const DepoOrtami ortam = depo_ortami(uygulama);
  YuklemeyiSil sil{oturum, ortam};

  if (oturum.depo_amacli) return hata(std::string(GECERSIZ_KAYIT_TURU));
  if (oturum.yazilan == 0) return hata(std::string(PDF_BOS));

  fs::path yol;
  switch (hedef.tur) {
    case KayitHedefi::Tur::pencere: {
      platform::DiyalogIstegi istek = dosya_penceresi_hazirla(uygulama);
      istek.tur = platform::DiyalogIstegi::Tur::Kaydet;
      istek.onerilen_ad = bos_metin_mi(hedef.ad) ? "velmarquin.pdf" : guvenli_dosya_adi(hedef.ad);
      istek.filtreler.push_back({"PDF", {"pdf"}});
      auto secilen = uygulama.platform().diyaloglar.goster(istek);
      if (!secilen) return IskeletKayitSonucu{};
      auto dogru = kayit_yeri_dogrula(*secilen);
      if (!dogru) return dogru.hata_degeri();
      yol = *dogru;
      break;
    }
    case KayitHedefi::Tur::klasor: {
      auto klasor = export_dir_oku(uygulama);
      if (!klasor) return klasor.hata_degeri();
      yol = *klasor / guvenli_dosya_adi(hedef.ad);
      break;
    }
    case KayitHedefi::Tur::yanina: {
      auto son = son_kayit_oku(uygulama);
      if (!son) return son.hata_degeri();
      auto y = yanina_dosya_yolu(*son, hedef.ek, "pdf");
      if (!y) return hata(std::string(GECERSIZ_DOSYA_EKI));
      yol = *y;
      break;
    }
  }

  const fs::path is_klasoru = oturum.yukleme_yolu.parent_path() / (oturum.id + ".isle");
  KayitliGecici is_kaydi(is_klasoru, GeciciKaydi::Tur::Klasor);
  // Made new (the session folder exists since the session began): never a folder or link that
  // was there before.
  std::error_code h;
  if (!fs::create_directory(is_klasoru, h) && !h) h = std::make_error_code(std::errc::file_exists);
  if (h) {
    return hata(gecici_dosya_hatasi_metni("PDF hazırlanamadı", DosyaHatasi::kod_ile(h),
                                          ortam.bos_alan_olc(oturum.yukleme_yolu.parent_path())));
  }
  auto sonuc = uygulama.gorevler().engelleyen([&] {
    return iskeleti_hedefe_yaz(oturum.yukleme_yolu, oturum.kaynaklar, yol, kayit_doldurma_ayarlari(is_klasoru));
  });
  fs::remove_all(is_klasoru, h);
  if (!sonuc) return hata(std::string(ISLEM_YARIDA_KALDI));
  if (!*sonuc) return sonuc->hata_degeri();

  if (hedef.tur == KayitHedefi::Tur::pencere) son_kaydi_yaz(uygulama, yol);
  IskeletKayitSonucu s;
  s.saved = true;
  s.ad = dosya_adi_metni(yol);
  s.bayt = (*sonuc)->bayt;
  s.rapor = (*sonuc)->rapor;
  return s;
}

Sonuc<std::uint64_t> iskeletli_depoya(Uygulama& uygulama, std::string_view oturum_id, std::string_view kimlik) {
  auto alinan = oturumu_al(uygulama.durum<Oturumlar>(), oturum_id);
  if (!alinan) return alinan.hata_degeri();
  const KayitOturumu& oturum = *alinan;
  const DepoOrtami ortam = depo_ortami(uygulama);
  YuklemeyiSil sil{oturum, ortam};

  if (!oturum.depo_amacli) return hata(std::string(GECERSIZ_KAYIT_TURU));
  if (!kimlik_gecerli_mi(kimlik)) return hata(std::string(GECERSIZ_KIMLIK));
  auto klasor = kaynak_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  auto bayt = uygulama.gorevler().engelleyen(
      [&] { return iskeleti_depoya_yaz(*klasor, kimlik, oturum.yukleme_yolu, oturum.kaynaklar, ortam.fs()); });
  if (!bayt) return hata(std::string(ISLEM_YARIDA_KALDI));
  return std::move(*bayt);
}

}  // namespace velmarquin
