#include "cekirdek/komut_dagiticisi.hpp"

namespace velmarquin {

// Stand-in until the command table lands: every name is unknown.
bool komut_dagiticisi(Uygulama&, Cagri&&) { return false; }

}  // namespace velmarquin
