// The variable-data font files, as the page build copies them under "yazi-tipleri/": each path
// of the catalogue mapped to the file of the npm package that carries it (DejaVu from
// dejavu-fonts-ttf, the other families from @expo-google-fonts/<family>, installed by this
// folder's own package.json so that the page's npm ci stays small), each family's licence beside
// its files, and a manifest of where every file comes from.
//
// A family whose package this folder lists must yield every style the catalogue names, or the
// build fails naming the package and the style. A family whose package is not listed here is
// not carried: its files are absent and the manifest names it under "eksik".

import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import fontkit from '@pdf-lib/fontkit';
import { vdpYaziTipleri } from '../../ui/fonts-vdp/vdpYaziKatalogu';

export interface KitaplikDosyasi {
  /** Path below "yazi-tipleri/". */
  yol: string;
  kaynak: string;
  paket: string;
  surum: string;
  lisans: string;
}

export interface YaziKitapligi {
  dosyalar: KitaplikDosyasi[];
  /** Licence texts by path below "yazi-tipleri/". */
  lisanslar: Map<string, string>;
  /** Families of the catalogue no installed package carries. */
  eksik: string[];
}

const STILLER: Record<string, string> = {
  Regular: '400Regular',
  Bold: '700Bold',
  Italic: '400Regular_Italic',
  BoldItalic: '700Bold_Italic',
};

const TEMEL_PAKETLER: Record<string, string> = {
  Inter: 'inter',
  Montserrat: 'montserrat',
  Poppins: 'poppins',
  Roboto: 'roboto',
  OpenSans: 'open-sans',
  PlayfairDisplay: 'playfair-display',
};

const DEJAVU_PAKETI = 'dejavu-fonts-ttf';

function paketSurumu(modul: string, paket: string): string {
  return (JSON.parse(readFileSync(join(modul, paket, 'package.json'), 'utf8')) as { version: string }).version;
}

/** The one .ttf of a style, in its folder (0.4 layout) or flat in the package (older layout). */
function stilDosyasi(paketKlasoru: string, stil: string): string | null {
  const klasor = join(paketKlasoru, stil);
  if (existsSync(klasor)) {
    const ttf = readdirSync(klasor).filter((d) => d.endsWith('.ttf'));
    if (ttf.length === 1) return join(klasor, ttf[0]);
  }
  const duz = readdirSync(paketKlasoru).filter((d) => d.endsWith(`_${stil}.ttf`));
  return duz.length === 1 ? join(paketKlasoru, duz[0]) : null;
}

/**
 * The OFL text for a package that ships no licence file: the font's own copyright (name ID 0) and
 * licence description (name ID 13), then the licence itself.
 */
function oflMetni(ornekOfl: string, yaziDosyasi: string): string {
  const f = fontkit.create(readFileSync(yaziDosyasi));
  const telif = (f.copyright ?? '').trim();
  const aciklama = ((f as unknown as { getName(k: string): string | null }).getName('license') ?? '').trim();
  // Some fonts carry the whole licence in name ID 13, copyright line included.
  if (/SIL OPEN FONT LICENSE/i.test(aciklama)) {
    const tam = aciklama.replace(/\r\n?/g, '\n');
    return tam.includes(telif) ? tam : `${telif}\n\n${tam}`;
  }
  const lisans = ornekOfl.slice(ornekOfl.indexOf('-----'));
  const giris = aciklama || ornekOfl.slice(ornekOfl.indexOf('This Font Software is licensed'), ornekOfl.indexOf('-----')).trim();
  return `${telif}\n\n${giris}\n\n\n${lisans}`;
}

export function yaziKitapligi(kok: string): YaziKitapligi {
  const klasor = join(kok, 'tools', 'yazi-kitapligi');
  const modul = join(klasor, 'node_modules');
  const bagimliliklar = (JSON.parse(readFileSync(join(klasor, 'package.json'), 'utf8')) as { dependencies: Record<string, string> })
    .dependencies;
  const dosyalar: KitaplikDosyasi[] = [];
  const lisanslar = new Map<string, string>();
  const eksik: string[] = [];
  const hatalar: string[] = [];
  let ornekOfl: string | null = null;

  const paketiBul = (paket: string): string | null => {
    if (!(paket in bagimliliklar)) return null;
    const yer = join(modul, paket);
    if (!existsSync(join(yer, 'package.json'))) {
      hatalar.push(`${paket} kurulu değil (tools/yazi-kitapligi içinde npm ci çalıştır)`);
      return null;
    }
    return yer;
  };

  for (const satir of vdpYaziTipleri) {
    const yollar = satir.dosyalar.filter((d) => d.startsWith('vdp/'));
    if (yollar.length === 0) continue;
    let paket: string;
    const ilk = yollar[0];
    if (ilk.startsWith('vdp/DejaVu')) paket = DEJAVU_PAKETI;
    else if (ilk.startsWith('vdp/k/')) paket = `@expo-google-fonts/${satir.ad.toLowerCase().replace(/\s/g, '-')}`;
    else paket = `@expo-google-fonts/${TEMEL_PAKETLER[ilk.slice(4).replace(/-.*$/, '')]}`;
    const yer = paketiBul(paket);
    if (!yer) {
      if (!(paket in bagimliliklar)) eksik.push(satir.ad);
      continue;
    }
    const surum = paketSurumu(modul, paket);
    let lisansYolu = '';
    for (const yol of yollar) {
      const ad = yol.split('/').pop()!;
      let kaynak: string | null;
      if (paket === DEJAVU_PAKETI) {
        kaynak = join(yer, 'ttf', ad.replace('-Regular.ttf', '.ttf'));
        if (!existsSync(kaynak)) kaynak = null;
      } else {
        const stil = STILLER[ad.replace(/\.ttf$/, '').split('-').pop()!];
        kaynak = stil ? stilDosyasi(yer, stil) : null;
      }
      if (!kaynak) {
        hatalar.push(`${paket}: ${yol} için yazı tipi dosyası yok`);
        continue;
      }
      const kok_ = ad.replace(/-[A-Za-z]+\.ttf$/, '');
      lisansYolu = yol.slice(0, yol.lastIndexOf('/') + 1) + `${kok_}-LISANS.txt`;
      if (!lisanslar.has(lisansYolu)) {
        const hazir = ['LICENSE_FONT', 'LICENSE'].map((l) => join(yer, l)).find((l) => existsSync(l) && (paket === DEJAVU_PAKETI || l.endsWith('_FONT')));
        if (hazir) {
          const metin = readFileSync(hazir, 'utf8');
          lisanslar.set(lisansYolu, metin);
          if (!ornekOfl && metin.includes('SIL OPEN FONT LICENSE')) ornekOfl = metin;
        } else lisanslar.set(lisansYolu, `\0${kaynak}`);
      }
      dosyalar.push({ yol, kaynak, paket, surum, lisans: lisansYolu });
    }
  }
  if (hatalar.length) throw new Error(`Değişken veri yazı tipleri eksik:\n${hatalar.join('\n')}`);
  // Packages without a licence file of their own get the OFL under the font's own copyright.
  for (const [yol, metin] of lisanslar) {
    if (!metin.startsWith('\0')) continue;
    if (!ornekOfl) throw new Error(`${yol}: lisans metni yazılamadı (hiçbir pakette OFL metni yok)`);
    lisanslar.set(yol, oflMetni(ornekOfl, metin.slice(1)));
  }
  return { dosyalar, lisanslar, eksik };
}

/** The manifest served beside the files: source, version and licence of each, and what is missing. */
export function kitaplikBildirimi(k: YaziKitapligi): string {
  return JSON.stringify(
    {
      dosyalar: k.dosyalar.map((d) => ({ dosya: d.yol, paket: d.paket, surum: d.surum, lisans: d.lisans })),
      eksik: k.eksik,
    },
    null,
    1,
  );
}
