#pragma once
// A shared-buffer provider for host tests: buffers are plain heap memory, and each request can be
// made to go wrong in one of the ways a web engine's UI thread can.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kaynak_depo/tamponlar.hpp"

namespace velmarquin::test {

class SinamaTamponu final : public TamponNesnesi {
 public:
  SinamaTamponu(std::uint64_t no, std::uint64_t boy) : no(no), bellek(boy) {}
  std::uint64_t no;
  std::vector<std::uint8_t> bellek;
};

class SinamaTamponSaglayici final : public TamponSaglayici {
 public:
  enum class Kip {
    Ver,       // the buffer is made and posted
    Ulasmaz,   // the request cannot be delivered to the UI thread
    HataKodu,  // the UI thread answers a failure code
    AdresYok,  // a buffer comes back without a memory address
    Dusur,     // the UI thread drops the answer channel without answering
  };
  Kip kip = Kip::Ver;
  bool ayri_is_parcacigi = false;  // answer from another thread, as a real UI thread would

  bool olustur(std::string_view web_gorunumu, std::uint64_t boy, std::uint64_t no,
               TekDegerKanali<TamponCevabi>::Gonderen cevap) override {
    std::lock_guard k(m_);
    istekler.push_back({std::string(web_gorunumu), boy, no, tampon_ek_verisi(no)});
    switch (kip) {
      case Kip::Ulasmaz:
        return false;
      case Kip::HataKodu:
        cevap.gonder(hata("E_NOINTERFACE"));
        return true;
      case Kip::Dusur:
        return true;  // `cevap` dies here unanswered
      case Kip::AdresYok: {
        auto t = std::make_shared<SinamaTamponu>(no, boy);
        cevap.gonder(OlusanTampon{t, nullptr});
        return true;
      }
      case Kip::Ver: {
        auto t = std::make_shared<SinamaTamponu>(no, boy);
        tamponlar.push_back(t);
        if (ayri_is_parcacigi) {
          std::thread([c = std::move(cevap), t]() mutable { c.gonder(OlusanTampon{t, t->bellek.data()}); }).detach();
        } else {
          cevap.gonder(OlusanTampon{t, t->bellek.data()});
        }
        return true;
      }
    }
    return false;
  }

  void birak(std::string_view, std::shared_ptr<TamponNesnesi> nesne) override {
    std::lock_guard k(m_);
    birakilan.push_back(static_cast<SinamaTamponu&>(*nesne).no);
  }

  struct Istek {
    std::string web_gorunumu;
    std::uint64_t boy;
    std::uint64_t no;
    std::string ek_veri;
  };
  std::vector<Istek> istekler;
  std::vector<std::shared_ptr<SinamaTamponu>> tamponlar;  // every buffer handed out, by order
  std::vector<std::uint64_t> birakilan;                   // numbers of released buffers, in order

 private:
  std::mutex m_;
};

}  // namespace velmarquin::test
