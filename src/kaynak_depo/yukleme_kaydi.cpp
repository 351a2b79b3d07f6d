/*
 * Keeps, for each upload key, the byte ranges already written and the sum of their lengths, all
 * behind one mutex. A first piece opens a fresh entry, later pieces are tested against the ranges
 * and merged in once written, and the finish reads the result before the entry is dropped. Test
 * and recording take the mutex separately, so the caller must hold its own lock for the upload
 * across both.
 */
#include "kaynak_depo/yukleme_kaydi.hpp"

#include <list>
#include <map>
#include <mutex>
#include <unordered_map>

namespace velmarquin {

struct YuklemeKaydi::Ic {
  struct Kayit {
    std::map<std::uint64_t, std::uint64_t> araliklar;  // start -> end, disjoint, never touching
    std::uint64_t yazilan = 0;
    std::list<std::string>::iterator sira;  // place in `kullanim`
  };
  mutable std::mutex kilit;
  std::unordered_map<std::string, Kayit> kayitlar;
  std::list<std::string> kullanim;  // most recently used first

  // splice relinks the node instead of copying it, so `k.sira` stays valid after the move.
  void kullanildi(Kayit& k) { kullanim.splice(kullanim.begin(), kullanim, k.sira); }
};

YuklemeKaydi::YuklemeKaydi() : ic_(new Ic) {}
YuklemeKaydi::~YuklemeKaydi() { delete ic_; }

YuklemeKaydi& YuklemeKaydi::surec() {
  static YuklemeKaydi k;
  return k;
}

void YuklemeKaydi::baslat(std::string_view anahtar) {
  std::lock_guard l(ic_->kilit);
  std::string a(anahtar);
  if (auto it = ic_->kayitlar.find(a); it != ic_->kayitlar.end()) {
    ic_->kullanim.erase(it->second.sira);
    ic_->kayitlar.erase(it);
  }
  // A restarted upload gave up its old entry above, so it pushes nobody else out. The map entry
  // goes before the list node because that node holds its key.
  while (ic_->kayitlar.size() >= EN_COK_YUKLEME) {
    ic_->kayitlar.erase(ic_->kullanim.back());
    ic_->kullanim.pop_back();
  }
  ic_->kullanim.push_front(a);
  Ic::Kayit k;
  k.sira = ic_->kullanim.begin();
  ic_->kayitlar.emplace(std::move(a), std::move(k));
}

YuklemeKaydi::Ekleme YuklemeKaydi::yazilabilir_mi(std::string_view anahtar, std::uint64_t konum,
                                                   std::uint64_t uzunluk) const {
  std::lock_guard l(ic_->kilit);
  auto it = ic_->kayitlar.find(std::string(anahtar));
  if (it == ic_->kayitlar.end()) return Ekleme::KayitYok;
  if (uzunluk == 0) return Ekleme::Tamam;
  const auto& a = it->second.araliklar;
  const std::uint64_t son = konum + uzunluk;  // the caller checked that this does not overflow
  // The range that starts at or after konum, and the one before it.
  auto sonraki = a.lower_bound(konum);
  // With 0-100 and 200-300 written, a piece of 100 bytes at 150 ends at 250, past the start at
  // 200, and is refused.
  if (sonraki != a.end() && sonraki->first < son) return Ekleme::Cakisiyor;
  if (sonraki != a.begin() && std::prev(sonraki)->second > konum) return Ekleme::Cakisiyor;
  // A piece that neither touches the range before nor the one after adds a range of its own.
  const bool onceye_degiyor = sonraki != a.begin() && std::prev(sonraki)->second == konum;
  const bool sonraya_degiyor = sonraki != a.end() && sonraki->first == son;
  // A piece that touches a neighbour extends that range, so it is accepted even when the limit is
  // reached.
  if (!onceye_degiyor && !sonraya_degiyor && a.size() >= EN_COK_ARALIK) return Ekleme::CokParcali;
  return Ekleme::Tamam;
}

void YuklemeKaydi::ekle(std::string_view anahtar, std::uint64_t konum, std::uint64_t uzunluk) {
  if (uzunluk == 0) return;
  std::lock_guard l(ic_->kilit);
  auto it = ic_->kayitlar.find(std::string(anahtar));
  if (it == ic_->kayitlar.end()) return;
  auto& k = it->second;
  ic_->kullanildi(k);
  std::uint64_t bas = konum, son = konum + uzunluk;
  // With 0-100 and 200-300 recorded, a piece of 100 bytes at 100 swallows both neighbours and
  // leaves 0-300. Erasing one map node keeps the iterator to the other valid.
  auto sonraki = k.araliklar.lower_bound(bas);
  if (sonraki != k.araliklar.begin() && std::prev(sonraki)->second == bas) {
    auto onceki = std::prev(sonraki);
    bas = onceki->first;
    k.araliklar.erase(onceki);
  }
  if (sonraki != k.araliklar.end() && sonraki->first == son) {
    son = sonraki->second;
    k.araliklar.erase(sonraki);
  }
  k.araliklar.emplace(bas, son);
  k.yazilan += uzunluk;
}

std::optional<YuklemeKaydi::Durum> YuklemeKaydi::durum(std::string_view anahtar) const {
  std::lock_guard l(ic_->kilit);
  auto it = ic_->kayitlar.find(std::string(anahtar));
  if (it == ic_->kayitlar.end()) return std::nullopt;
  const auto& a = it->second.araliklar;
  // Touching ranges are merged on entry, so a second range means there is a hole.
  return Durum{it->second.yazilan, a.empty() || (a.size() == 1 && a.begin()->first == 0)};
}

void YuklemeKaydi::unut(std::string_view anahtar) {
  std::lock_guard l(ic_->kilit);
  auto it = ic_->kayitlar.find(std::string(anahtar));
  if (it == ic_->kayitlar.end()) return;
  ic_->kullanim.erase(it->second.sira);
  ic_->kayitlar.erase(it);
}

}  // namespace velmarquin
