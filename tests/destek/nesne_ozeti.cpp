/*
 * Walks a parsed value recursively and builds a short text in which markers show the type. Array
 * items and dictionary entries keep their stored order, so an array of 1, true and the name A
 * gives "[i1 true /A]".
 */
#include "nesne_ozeti.hpp"

#include <cstdio>

namespace velmarquin::test {

std::string ozet(const iskelet::Nesne& n) {
  using iskelet::NesneTuru;
  switch (n.tur) {
    case NesneTuru::bos: return "null";
    case NesneTuru::mantiksal: return n.mantiksal ? "true" : "false";
    case NesneTuru::tamsayi: return "i" + std::to_string(n.tamsayi);
    case NesneTuru::gercel: {
      char t[64];
      // %g keeps six significant digits: 1.23456789 becomes r1.23457.
      std::snprintf(t, sizeof t, "r%g", n.gercel);
      return t;
    }
    case NesneTuru::ad: return "/" + n.ad;
    // Shows the bounds of the string, not its characters: 5 and 12 give s5-12.
    case NesneTuru::dizgi: return "s" + std::to_string(n.aralik.bas) + "-" + std::to_string(n.aralik.son);
    case NesneTuru::dizi: {
      std::string s = "[";
      for (size_t i = 0; i < n.dizi.size(); ++i) s += (i ? " " : "") + ozet(n.dizi[i]);
      return s + "]";
    }
    case NesneTuru::sozluk: {
      std::string s = "<<";
      for (size_t i = 0; i < n.sozluk.girdiler.size(); ++i)
        s += (i ? " /" : "/") + n.sozluk.girdiler[i].anahtar + " " + ozet(n.sozluk.girdiler[i].deger);
      return s + ">>";
    }
    case NesneTuru::referans: return std::to_string(n.ref_no) + " " + std::to_string(n.ref_kusak) + " R";
  }
  return "?";
}

}  // namespace velmarquin::test
