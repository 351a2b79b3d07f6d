// The libnest2d anchor of the nesting benchmark (bench/node/dizim.mjs): reads a part set written by
// bench/node/dizimOlcum.ts, nests every copy with libnest2d's no-fit-polygon placer and first-fit
// selection on the usable area of the sheet with the same gap, checks the result and prints one
// JSON line: the parts on the first sheet, their area over the sheet's area, the time, and how
// many pairs of parts came closer than the gap or left the usable area ("ihlal", 0 when sound).
// Bench only: libnest2d (LGPL-3+) is never linked into the program.
//
//     nest2d_bench parcalar.json [angle step in degrees, default 90: the library's right angles]

// The no-fit-polygon placer computes one polygon per placed part through libnest2d's parallel
// loop, whose body is compiled only for a chosen threading backend: with none chosen the loop does
// nothing, every polygon stays empty and the placer aborts with "Error while merging geometries!".
// The OpenMP backend without -fopenmp is a plain loop on one thread, like our engines in a worker.
#define LIBNEST2D_THREADING_omp
#include <libnest2d/libnest2d.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <fstream>
#include <iostream>

namespace {

// Coordinates in micrometres.
constexpr double BIRIM = 1000;

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

cInt mm(double v) { return static_cast<cInt>(std::llround(v * BIRIM)); }

// The convex hull (monotone chain, collinear points dropped), clockwise and closed (first point
// repeated), the form libnest2d's clipper backend takes for an outer contour. That backend only
// has the no-fit polygon of two convex shapes: a concave part given as it is gets a wrong polygon
// and overlaps its neighbours, so parts are nested by their hulls, as libnest2d's users do.
Path kabuk(Path p) {
    std::sort(p.begin(), p.end(), [](const IntPoint& a, const IntPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return {};
    const auto capraz = [](const IntPoint& o, const IntPoint& a, const IntPoint& b) {
        return static_cast<double>(a.X - o.X) * static_cast<double>(b.Y - o.Y) -
               static_cast<double>(a.Y - o.Y) * static_cast<double>(b.X - o.X);
    };
    Path h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && capraz(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && capraz(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);  // counter-clockwise, open
    if (h.size() < 3) return {};
    std::reverse(h.begin(), h.end());
    h.push_back(h.front());
    return h;
}

Path kapaliSaatYonunde(Path p) {
    if (ClipperLib::Orientation(p)) std::reverse(p.begin(), p.end());
    p.push_back(p.front());
    return p;
}

struct Parca {
    Path kabuk;
    Path yol;  // the part itself, for the check
    double alan;
};

struct Sonuc {
    double sure;
    double cpu;  // processor time: on a loaded machine the wall time mostly measures the wait
    int ilk;
    double alan;
    int ihlal;
};

Sonuc diz(const std::vector<Parca>& parcalar, const libnest2d::Box& kutu, cInt aralik, double adimDerece) {
    std::vector<libnest2d::Item> ogeler;
    ogeler.reserve(parcalar.size());
    for (const auto& p : parcalar) ogeler.emplace_back(p.kabuk);
    libnest2d::NestConfig<libnest2d::NfpPlacer, libnest2d::FirstFitSelection> ayar;
    ayar.placer_config.rotations.clear();
    for (double a = 0; a < 360 - 1e-9; a += adimDerece) ayar.placer_config.rotations.emplace_back(libnest2d::Degrees(a));
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    libnest2d::nest(ogeler, kutu, aralik, ayar);
    const double cpu = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    const double sure = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    // The parts themselves, moved like their hulls, grown by half the gap less two micrometres of
    // rounding: two of them overlapping came closer than the gap.
    Sonuc s{sure, cpu, 0, 0, 0};
    std::vector<Path> konan;
    std::vector<libnest2d::Box> kutular;
    for (std::size_t i = 0; i < ogeler.size(); ++i) {
        if (ogeler[i].binId() != 0) continue;
        ++s.ilk;
        s.alan += parcalar[i].alan;
        libnest2d::Item yer(parcalar[i].yol);
        yer.rotation(ogeler[i].rotation());
        yer.translation(ogeler[i].translation());
        Path yol = yer.transformedShape().Contour;
        Paths buyuk;
        ClipperLib::ClipperOffset ofset;
        ofset.AddPath(yol, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ofset.Execute(buyuk, static_cast<double>(aralik) / 2 - 2);
        const auto bb = libnest2d::shapelike::boundingBox(buyuk.front());
        if (bb.minCorner().X < kutu.minCorner().X || bb.minCorner().Y < kutu.minCorner().Y ||
            bb.maxCorner().X > kutu.maxCorner().X || bb.maxCorner().Y > kutu.maxCorner().Y)
            ++s.ihlal;
        for (std::size_t j = 0; j < konan.size(); ++j) {
            const auto& b = kutular[j];
            if (b.maxCorner().X < bb.minCorner().X || bb.maxCorner().X < b.minCorner().X ||
                b.maxCorner().Y < bb.minCorner().Y || bb.maxCorner().Y < b.minCorner().Y)
                continue;
            ClipperLib::Clipper c;
            c.AddPaths(buyuk, ClipperLib::ptSubject, true);
            c.AddPath(konan[j], ClipperLib::ptClip, true);
            Paths kesisim;
            c.Execute(ClipperLib::ctIntersection, kesisim, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            double a = 0;
            for (const auto& k : kesisim) a += std::abs(ClipperLib::Area(k));
            if (a > 0) ++s.ihlal;
        }
        konan.push_back(buyuk.front());
        kutular.push_back(bb);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "kullanım: nest2d_bench parcalar.json [açı adımı]\n";
        return 2;
    }
    std::ifstream girdi(argv[1]);
    const nlohmann::json j = nlohmann::json::parse(girdi);
    const double adim = argc > 2 ? std::atof(argv[2]) : 90;
    if (!(adim > 0 && adim <= 360)) {
        std::cerr << "açı adımı 0 ile 360 arasında olmalı\n";
        return 2;
    }
    const double w = j["tabaka"]["w"].get<double>();
    const double h = j["tabaka"]["h"].get<double>();
    const double kenar = j["kenar"].get<double>();
    const double aralik = j["aralik"].get<double>();
    const bool doldur = j.value("doldur", false);

    std::vector<Parca> turler;
    std::vector<int> adetler;
    for (const auto& o : j["ogeler"]) {
        Path yol;
        for (const auto& p : o["yol"]) yol.push_back({mm(p["x"].get<double>()), mm(-p["y"].get<double>())});
        const double alan = std::abs(ClipperLib::Area(yol)) / (BIRIM * BIRIM);
        Path k = kabuk(yol);
        if (k.empty()) {
            std::cerr << o["id"].get<std::string>() << ": yüzeyi olmayan parça\n";
            return 2;
        }
        turler.push_back({std::move(k), kapaliSaatYonunde(yol), alan});
        adetler.push_back(o["adet"].get<int>());
    }
    // libnest2d keeps half the gap between every part and the bin's edge, while our engines let a
    // part touch the usable area's edge: the bin is the usable area grown by half the gap a side.
    const libnest2d::Box tabaka(mm(w - 2 * kenar + aralik), mm(h - 2 * kenar + aralik));

    if (doldur && turler.size() == 1) {
        // The grown parts do not overlap within the bin, so no more than the bin's area over a
        // grown part's area fit: more copies would only go to later sheets.
        Paths buyuk;
        ClipperLib::ClipperOffset ofset;
        ofset.AddPath(turler[0].kabuk, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ofset.Execute(buyuk, mm(aralik) / 2.0);
        const double a = std::abs(ClipperLib::Area(buyuk.front()));
        const double b = static_cast<double>(mm(w - 2 * kenar + aralik)) * static_cast<double>(mm(h - 2 * kenar + aralik));
        adetler[0] = std::min(adetler[0], static_cast<int>(b / a) + 1);
    }
    std::vector<Parca> parcalar;
    for (std::size_t t = 0; t < turler.size(); ++t)
        for (int i = 0; i < adetler[t]; ++i) parcalar.push_back(turler[t]);
    Sonuc s = diz(parcalar, tabaka, mm(aralik), adim);
    if (doldur && s.ilk > 0 && turler.size() == 1) {
        // Filling the sheet with one part: first-fit puts copies on the first sheet until one no
        // longer fits, and then none does, so nesting exactly that many copies is the first sheet
        // alone, which is the work our engines do when they fill a sheet. That run is timed.
        parcalar.resize(static_cast<std::size_t>(s.ilk));
        const Sonuc tek = diz(parcalar, tabaka, mm(aralik), adim);
        s = tek;
    }
    std::cout << nlohmann::json{{"sure", s.sure}, {"cpu", s.cpu}, {"ilkTabaka", s.ilk}, {"kullanim", s.alan / (w * h)}, {"ihlal", s.ihlal}}.dump() << "\n";
    return 0;
}
