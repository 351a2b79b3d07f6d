#include "cekirdek/komut_dagiticisi.hpp"

#include <utility>

#include "cekirdek/gorevler.hpp"
#include "cekirdek/kanal_http.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/uygulama.hpp"

namespace velmarquin {

namespace {

// Runs the handler; whatever it throws becomes the command's own answer.
Yanit calistir(Uygulama& uygulama, const KomutKaydi& komut, Cagri& cagri) noexcept {
  try {
    KomutIstegi istek(uygulama, cagri);
    return komut.isleyici(istek);
  } catch (...) {
  }
  try {
    return komut.yarida_kalirsa;
  } catch (...) {
    return Yanit{Yanit::Tur::Hata, {}, {}};  // not even a copy could be made: answer empty
  }
}

void yanitla(const YanitKanali& kanal, Yanit yanit) noexcept {
  try {
    if (kanal) kanal(std::move(yanit));
  } catch (...) {
    // The transport could not deliver; the page's call then fails on its side.
  }
}

}  // namespace

bool komut_dagiticisi(Uygulama& uygulama, Cagri&& cagri) {
  const KomutKaydi* komut = uygulama.komutlar().bul(cagri.ad);
  if (!komut) return false;
  if (komut->calisma == Calisma::AnaIplik) {
    YanitKanali kanal = std::move(cagri.yanitla);
    yanitla(kanal, calistir(uygulama, *komut, cagri));
    return true;
  }
  YanitKanali kanal = cagri.yanitla;
  bool basladi = false;
  try {
    basladi = uygulama.gorevler().gorev([&uygulama, komut, c = std::move(cagri)]() mutable {
      YanitKanali k = std::move(c.yanitla);
      yanitla(k, calistir(uygulama, *komut, c));
    });
  } catch (...) {
    basladi = false;
  }
  if (!basladi) yanitla(kanal, komut->yarida_kalirsa);
  return true;
}

void cagriyi_isle(Uygulama& uygulama, Cagri&& cagri) {
  if (komut_dagiticisi(uygulama, std::move(cagri))) return;
  yanitla(cagri.yanitla, Yanit::hata(komut_bulunamadi(cagri.ad)));
}

}  // namespace velmarquin
