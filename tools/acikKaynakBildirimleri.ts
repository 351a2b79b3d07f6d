// Produces the open-source notices module of the page at build time from what is actually used:
// the page's runtime npm dependencies (exact installed versions, licence names and texts) and the
// Debian packages of the host's shared libraries (dpkg-query versions, /usr/share/doc copyright
// files). The page loads it only when the about dialog shows the list.

import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { isAbsolute, join } from 'node:path';

import type { Plugin } from 'vite';

import { yaziKitapligi } from './yazi-kitapligi/kitaplik';

const MODUL = 'virtual:acik-kaynak-bildirimleri';
const COZULMUS = '\0' + MODUL;

/** The Debian packages of the libraries the desktop host links. */
export const HOST_PAKETLERI = [
  'libwebkit2gtk-4.1-0',
  'libjavascriptcoregtk-4.1-0',
  'libgtk-3-0',
  'libglib2.0-0',
  'libsoup-3.0-0',
  'libbrotli1',
  'libfreetype6',
  'zlib1g',
  'libjpeg62-turbo',
  'libstdc++6',
  'libgcc-s1',
  'libc6',
];

/**
 * Resources the page embeds beside its npm packages, each with the licence files shipped next to
 * it (joined in order); an entry none of whose licence files is present is left out, so the list
 * names only what this build carries.
 */
export const GOMULU_KAYNAKLAR: { ad: string; lisans: string; dosyalar: string[] }[] = [
  { ad: 'Liberation Sans (yazı tipi)', lisans: 'OFL-1.1', dosyalar: ['node_modules/pdfjs-dist/standard_fonts/LICENSE_LIBERATION'] },
  { ad: 'Foxit standart yazı tipleri', lisans: 'BSD-3-Clause', dosyalar: ['node_modules/pdfjs-dist/standard_fonts/LICENSE_FOXIT'] },
  {
    ad: 'OpenJPEG JPEG 2000 çözücüsü (wasm)',
    lisans: 'BSD-2-Clause',
    dosyalar: ['node_modules/pdfjs-dist/wasm/LICENSE_OPENJPEG', 'node_modules/pdfjs-dist/wasm/LICENSE_PDFJS_OPENJPEG'],
  },
  {
    ad: 'PDFium JBIG2/CCITT çözücüsü (wasm)',
    lisans: 'BSD-3-Clause AND Apache-2.0',
    dosyalar: ['node_modules/pdfjs-dist/wasm/LICENSE_JBIG2', 'node_modules/pdfjs-dist/wasm/LICENSE_PDFJS_JBIG2'],
  },
  {
    ad: 'qcms renk yönetimi (wasm)',
    lisans: 'MIT',
    dosyalar: ['node_modules/pdfjs-dist/wasm/LICENSE_QCMS', 'node_modules/pdfjs-dist/wasm/LICENSE_PDFJS_QCMS'],
  },
  { ad: 'FOGRA39L (Argyll colprof) renk profili', lisans: 'Zlib', dosyalar: ['tools/renk-profili/LISANS.md'] },
  {
    ad: 'DejaVu Sans (yazı tipi)',
    lisans: 'Bitstream-Vera',
    dosyalar: ['ui/public/vdp/KAYNAK.md', '/usr/share/doc/fonts-dejavu-core/copyright'],
  },
];

/** The licence of a machine-readable copyright file: that of its "Files: *" paragraph, else its first. */
export function copyrightLisansi(metin: string): string {
  const paragraflar = metin.split(/\n\s*\n/);
  const genel = paragraflar.find((p) => /^Files:\s*\*\s*$/m.test(p));
  const satir = /^License:\s*(.+)$/m.exec(genel ?? '') ?? /^License:\s*(.+)$/m.exec(metin);
  return satir ? satir[1].trim() : 'Debian telif dosyasına bakınız';
}

function lisansMetni(klasor: string): string {
  if (!existsSync(klasor)) return '';
  const ad = readdirSync(klasor).find((d) => /^(licen[cs]e|copying)(\.|$)/i.test(d));
  return ad ? readFileSync(join(klasor, ad), 'utf8') : '';
}

export function acikKaynakVerisi(kok: string): string {
  const paket = JSON.parse(readFileSync(join(kok, 'package.json'), 'utf8')) as { dependencies?: Record<string, string> };
  const metinler: Record<string, string> = {};
  const sayfa = Object.keys(paket.dependencies ?? {}).map((ad) => {
    const klasor = join(kok, 'node_modules', ad);
    const bilgi = JSON.parse(readFileSync(join(klasor, 'package.json'), 'utf8')) as { version?: string; license?: string };
    metinler[ad] = lisansMetni(klasor);
    return { ad, surum: bilgi.version ?? '', lisans: bilgi.license ?? '' };
  });
  for (const k of GOMULU_KAYNAKLAR) {
    const yollar = k.dosyalar.map((d) => (isAbsolute(d) ? d : join(kok, d))).filter((y) => existsSync(y));
    if (yollar.length === 0) continue;
    metinler[k.ad] = yollar.map((y) => readFileSync(y, 'utf8')).join('\n\n');
    sayfa.push({ ad: k.ad, surum: '', lisans: k.lisans });
  }
  // The variable-data font library: one entry, each family's copyright and licence text once.
  const kitaplik = yaziKitapligi(kok);
  if (kitaplik.dosyalar.length > 0) {
    const ad = 'Değişken veri yazı tipleri (DejaVu ve Google Fonts aileleri)';
    const paketler = [...new Map(kitaplik.dosyalar.map((d) => [d.paket, `${d.paket} ${d.surum}`])).values()];
    // The families' OFL texts differ only in their copyright lines: those first, the licence once.
    const basliklar = new Set<string>();
    const govdeler = new Set<string>();
    for (const l of new Set(kitaplik.dosyalar.map((d) => d.lisans))) {
      const metin = kitaplik.lisanslar.get(l) ?? '';
      const ayrac = metin.indexOf('-----');
      if (ayrac > 0) {
        basliklar.add(metin.slice(0, ayrac).trim());
        govdeler.add(metin.slice(ayrac).trim());
      } else govdeler.add(metin.trim());
    }
    metinler[ad] = [`Paketler: ${paketler.join(', ')}.`, ...basliklar, ...govdeler].join('\n\n');
    sayfa.push({ ad, surum: '', lisans: 'OFL-1.1 AND Bitstream-Vera' });
  }
  const gruplar = new Map<string, string[]>();
  for (const ad of HOST_PAKETLERI) {
    let surum: string;
    try {
      surum = execFileSync('dpkg-query', ['-W', '-f', '${Version}', ad], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
    } catch {
      continue; // not installed on the building machine: not part of this build
    }
    const yol = `/usr/share/doc/${ad}/copyright`;
    const telif = existsSync(yol) ? readFileSync(yol, 'utf8') : '';
    const lisans = copyrightLisansi(telif);
    gruplar.set(lisans, [...(gruplar.get(lisans) ?? []), `${ad} ${surum}`]);
    const anahtar = `${lisans} (masaüstü kabuğu)`;
    if (telif && !(anahtar in metinler)) metinler[anahtar] = telif;
  }
  const host = [...gruplar].map(([lisans, paketler]) => ({ lisans, paketler }));
  return JSON.stringify({ sayfa, host, metinler });
}

export function acikKaynakBildirimleri(kok: string): Plugin {
  return {
    name: 'acik-kaynak-bildirimleri',
    resolveId: (id) => (id === MODUL ? COZULMUS : null),
    load: (id) => (id === COZULMUS ? `export default ${JSON.stringify(acikKaynakVerisi(kok))};` : null),
  };
}
