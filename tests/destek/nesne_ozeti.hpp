#pragma once
// A compact text of a parsed value, so that parser tests compare one string per case.

#include <string>

#include "iskelet/deger.hpp"

namespace velmarquin::test {

std::string ozet(const iskelet::Nesne& n);

}  // namespace velmarquin::test
