// The libnest2d anchor of the nesting benchmark (bench/dizim.mjs): reads a part set written by
// bench/dizimOlcum.ts, nests every copy with libnest2d's no-fit-polygon placer and first-fit
// selection on the usable area of the sheet with the same gap, and prints one JSON line: the
// parts on the first sheet, their area over the sheet's area, and the time. Bench only: libnest2d
// (LGPL-3+) is never linked into the program.

#include <libnest2d/libnest2d.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>

// Coordinates in micrometres.
constexpr double BIRIM = 1000;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "kullanım: nest2d_bench parcalar.json\n";
        return 2;
    }
    std::ifstream girdi(argv[1]);
    const nlohmann::json j = nlohmann::json::parse(girdi);
    const double w = j["tabaka"]["w"].get<double>();
    const double h = j["tabaka"]["h"].get<double>();
    const double kenar = j["kenar"].get<double>();
    const double aralik = j["aralik"].get<double>();
    const auto mm = [](double v) { return static_cast<ClipperLib::cInt>(std::llround(v * BIRIM)); };

    std::vector<libnest2d::Item> parcalar;
    std::vector<double> alanlar;
    for (const auto& o : j["ogeler"]) {
        ClipperLib::Path yol;
        for (const auto& p : o["yol"]) yol.push_back({mm(p["x"].get<double>()), mm(-p["y"].get<double>())});
        if (ClipperLib::Orientation(yol)) std::reverse(yol.begin(), yol.end());  // outer contours clockwise
        yol.push_back(yol.front());
        const double alan = std::abs(ClipperLib::Area(yol)) / (BIRIM * BIRIM);
        const int adet = o["adet"].get<int>();
        for (int i = 0; i < adet; ++i) {
            parcalar.emplace_back(libnest2d::Item(yol));
            alanlar.push_back(alan);
        }
    }
    const libnest2d::Box tabaka(mm(w - 2 * kenar), mm(h - 2 * kenar));
    libnest2d::NestConfig<libnest2d::NfpPlacer, libnest2d::FirstFitSelection> ayar;
    const auto t0 = std::chrono::steady_clock::now();
    libnest2d::nest(parcalar, tabaka, mm(aralik), ayar);
    const double sure = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    int ilk = 0;
    double alan = 0;
    for (std::size_t i = 0; i < parcalar.size(); ++i)
        if (parcalar[i].binId() == 0) {
            ++ilk;
            alan += alanlar[i];
        }
    std::cout << nlohmann::json{{"sure", sure}, {"ilkTabaka", ilk}, {"kullanim", alan / (w * h)}}.dump() << "\n";
    return 0;
}
