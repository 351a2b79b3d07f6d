#pragma once
// The application handle every command receives: compiled-in configuration, the platform's
// facilities, the task runtime, the shared states and the command table. States and commands are
// registered before the event loop runs and only read afterwards.

#include "cekirdek/durum.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "platform/platform.hpp"

namespace velmarquin {

struct UygulamaBaglami;  // cekirdek/yapilandirma.hpp
class GorevCalistirici;  // cekirdek/gorevler.hpp

class Uygulama {
 public:
  Uygulama(const UygulamaBaglami& baglam, platform::Platform platform, GorevCalistirici& gorevler)
      : baglam_(baglam), platform_(platform), gorevler_(gorevler) {}
  Uygulama(const Uygulama&) = delete;
  Uygulama& operator=(const Uygulama&) = delete;

  const UygulamaBaglami& baglam() const { return baglam_; }
  platform::Platform& platform() { return platform_; }
  GorevCalistirici& gorevler() { return gorevler_; }
  DurumDeposu& durumlar() { return durumlar_; }
  KomutTablosu& komutlar() { return komutlar_; }
  const KomutTablosu& komutlar() const { return komutlar_; }

  template <class T>
  Korunan<T>& durum() const {
    return durumlar_.durum<T>();
  }

 private:
  const UygulamaBaglami& baglam_;
  platform::Platform platform_;
  GorevCalistirici& gorevler_;
  DurumDeposu durumlar_;
  KomutTablosu komutlar_;
};

}  // namespace velmarquin
