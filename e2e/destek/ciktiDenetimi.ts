// One check for every PDF the program writes, by the tools a prepress desk trusts rather than by the
// library that wrote it:
// - qpdf --check without a warning;
// - every page rendered by pdftoppm and by Ghostscript with nothing printed;
// - every embedded font program is what its descriptor says it is (fontTools under Debian's Python
//   opens TrueType and OpenType programs and reads a bare CFF program; a Type 1 program starts as
//   one);
// - pdffonts lists every font as embedded and every subset with its tag (six capitals and "+");
// - optionally, the given texts (or every word) are drawn: their words (pdftotext -bbox) are found
//   and the pixels inside each word's box are inked in both renders, so a text that is only
//   extractable fails.
//
//   const rapor = await pdfDenetle(yol, { metinler: ['Ayşe Yılmaz'], gomulmemis: ['Frutiger-Bold'] });
//
// The call throws one error listing every problem; otherwise it returns what it saw.

import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface DenetimSecenekleri {
  /** Texts that must be drawn on some page (every word of each, inked in both renders). */
  metinler?: readonly string[];
  /** Every word of every page must be drawn: for files whose every text the program placed. */
  tumMetin?: boolean;
  /**
   * Fonts that may stay out: those the program had no file for and said so (its note names them).
   * Each must be listed by pdffonts as not embedded.
   */
  gomulmemis?: readonly string[];
}

export interface DenetlenenYazi {
  ad: string;
  tur: string;
  gomulu: boolean;
  altKume: boolean;
  nesne: string;
}

export interface DenetimRaporu {
  sayfaSayisi: number;
  yazilar: DenetlenenYazi[];
  /** The font programs checked, as "object: kind". */
  yaziProgramlari: string[];
}

/** Debian's Python, where python3-fonttools lives (a python3 earlier on PATH may lack it). */
const PYTHON = '/usr/bin/python3';
/** Resolution of the renders the text check reads, in dots per inch. */
const METIN_DPI = 150;
/** Resolution of the whole-document renders that only look for complaints. */
const GENEL_DPI = 24;

interface Calisma {
  kod: number | null;
  cikti: Buffer;
  hata: string;
}

function calistir(komut: string, argumanlar: readonly string[]): Promise<Calisma> {
  return new Promise((coz, reddet) => {
    const s = spawn(komut, argumanlar, { stdio: ['ignore', 'pipe', 'pipe'] });
    const cikti: Buffer[] = [];
    const hata: Buffer[] = [];
    s.stdout.on('data', (b: Buffer) => cikti.push(b));
    s.stderr.on('data', (b: Buffer) => hata.push(b));
    s.on('error', reddet);
    s.on('close', (kod) => coz({ kod, cikti: Buffer.concat(cikti), hata: Buffer.concat(hata).toString('utf8') }));
  });
}

/** What a tool printed, each distinct line once with its count, cut to a readable length. */
function kisalt(t: string, n = 600): string {
  const sayilar = new Map<string, number>();
  for (const satir of t.split('\n').map((s) => s.trim()).filter(Boolean)) sayilar.set(satir, (sayilar.get(satir) ?? 0) + 1);
  const ozet = [...sayilar].map(([s, k]) => (k > 1 ? `${s} (×${k})` : s)).join(' | ');
  return ozet.length > n ? ozet.slice(0, n) + ' …' : ozet;
}

// ---------------------------------------------------------------------------------------------
// qpdf: structure, and the objects that hold font programs

type JsonDeger = string | number | boolean | null | JsonDeger[] | { [k: string]: JsonDeger };
interface QpdfNesnesi {
  value?: JsonDeger;
  stream?: { dict: Record<string, JsonDeger> };
}

interface YaziProgrami {
  /** The stream object, "12 0 R". */
  ref: string;
  /** FontFile, FontFile2 or FontFile3. */
  anahtar: string;
  /** /Subtype of a FontFile3 stream. */
  altTur?: string;
  /** The descriptor's /FontName. */
  ad: string;
}

async function qpdfDenetle(yol: string, sorunlar: string[]): Promise<Record<string, QpdfNesnesi> | undefined> {
  const denetim = await calistir('qpdf', ['--check', yol]);
  const metin = denetim.cikti.toString('utf8') + denetim.hata;
  // 0 is a clean file, 3 a file read with warnings, 2 a broken one.
  if (denetim.kod !== 0 || /WARNING/.test(metin))
    sorunlar.push(`qpdf --check (çıkış ${denetim.kod}): ${kisalt(metin)}`);
  const json = await calistir('qpdf', ['--json=2', '--json-key=qpdf', yol]);
  if (json.kod !== 0 && json.kod !== 3) {
    sorunlar.push(`qpdf --json (çıkış ${json.kod}): ${kisalt(json.hata)}`);
    return undefined;
  }
  return (JSON.parse(json.cikti.toString('utf8')) as { qpdf: [unknown, Record<string, QpdfNesnesi>] }).qpdf[1];
}

function sozluk(n: QpdfNesnesi | undefined): Record<string, JsonDeger> | undefined {
  if (!n) return undefined;
  if (n.stream) return n.stream.dict;
  const v = n.value;
  return v && typeof v === 'object' && !Array.isArray(v) ? v : undefined;
}

function yaziProgramlari(nesneler: Record<string, QpdfNesnesi>, sorunlar: string[]): YaziProgrami[] {
  const programlar: YaziProgrami[] = [];
  for (const [anahtar, nesne] of Object.entries(nesneler)) {
    const d = sozluk(nesne);
    if (!d || !['/FontFile', '/FontFile2', '/FontFile3'].some((k) => k in d)) continue;
    const ad = typeof d['/FontName'] === 'string' ? d['/FontName'].replace(/^\//, '') : '?';
    for (const k of ['/FontFile', '/FontFile2', '/FontFile3']) {
      const ref = d[k];
      if (ref === undefined) continue;
      if (typeof ref !== 'string' || !/^\d+ \d+ R$/.test(ref)) {
        sorunlar.push(`${ad}: ${anahtar} tanımında ${k} dolaylı bir akış değil (${JSON.stringify(ref)})`);
        continue;
      }
      const akis = nesneler[`obj:${ref}`];
      if (!akis?.stream) {
        sorunlar.push(`${ad}: ${k} ${ref} bir akış değil`);
        continue;
      }
      const alt = akis.stream.dict['/Subtype'];
      programlar.push({ ref, anahtar: k.slice(1), altTur: typeof alt === 'string' ? alt.replace(/^\//, '') : undefined, ad });
    }
  }
  return programlar;
}

// ---------------------------------------------------------------------------------------------
// Font programs: fontTools under Debian's Python

const YAZI_BETIGI = String.raw`
import sys, json, io
from fontTools.ttLib import TTFont
from fontTools.cffLib import CFFFontSet
sonuc = []
for yol, tur in json.loads(sys.argv[1]):
    try:
        veri = open(yol, 'rb').read()
        if tur == 'truetype':
            f = TTFont(io.BytesIO(veri), lazy=False)
            if 'glyf' not in f or 'loca' not in f: raise ValueError('glyf/loca yok')
            for t in f.keys(): f[t]
            for g in f.getGlyphOrder(): f['glyf'][g].expand(f['glyf'])
        elif tur == 'opentype':
            f = TTFont(io.BytesIO(veri), lazy=False)
            for t in f.keys(): f[t]
        elif tur == 'cff':
            if len(veri) < 4 or veri[0] != 1 or veri[2] < 4 or not 1 <= veri[3] <= 4: raise ValueError('CFF başlığı değil: ' + veri[:4].hex())
            c = CFFFontSet(); c.decompile(io.BytesIO(veri), None)
            for ad in c.fontNames:
                cs = c[ad].CharStrings
                for g in cs.keys(): cs[g].decompile()
        elif tur == 'type1':
            if not (veri.startswith(b'%!PS-AdobeFont') or veri.startswith(b'%!FontType1')): raise ValueError('Type 1 başlığı değil: ' + repr(veri[:16]))
        sonuc.append('')
    except Exception as e:
        sonuc.append(type(e).__name__ + ': ' + str(e)[:300])
print(json.dumps(sonuc))
`;

function programTuru(p: YaziProgrami): 'truetype' | 'opentype' | 'cff' | 'type1' | undefined {
  if (p.anahtar === 'FontFile2') return 'truetype';
  if (p.anahtar === 'FontFile') return 'type1';
  if (p.altTur === 'OpenType') return 'opentype';
  if (p.altTur === 'Type1C' || p.altTur === 'CIDFontType0C') return 'cff';
  return undefined;
}

async function programlariDenetle(yol: string, klasor: string, programlar: YaziProgrami[], sorunlar: string[]): Promise<string[]> {
  const isler: [string, string][] = [];
  const denetlenen: YaziProgrami[] = [];
  for (const p of programlar) {
    const tur = programTuru(p);
    if (!tur) {
      sorunlar.push(`${p.ad}: ${p.anahtar} ${p.ref} bilinmeyen alt türde (${p.altTur ?? 'yok'})`);
      continue;
    }
    const no = p.ref.split(' ')[0];
    const veri = await calistir('qpdf', [`--show-object=${no}`, '--filtered-stream-data', yol]);
    if (veri.kod !== 0 && veri.kod !== 3) {
      sorunlar.push(`${p.ad}: ${p.anahtar} ${p.ref} açılamadı: ${kisalt(veri.hata)}`);
      continue;
    }
    const dosya = join(klasor, `yazi-${no}.bin`);
    await writeFile(dosya, veri.cikti);
    isler.push([dosya, tur]);
    denetlenen.push(p);
  }
  if (isler.length === 0) return [];
  const r = await calistir(PYTHON, ['-c', YAZI_BETIGI, JSON.stringify(isler)]);
  if (r.kod !== 0) {
    sorunlar.push(`fontTools çalışmadı: ${kisalt(r.hata)}`);
    return [];
  }
  const sonuclar = JSON.parse(r.cikti.toString('utf8')) as string[];
  denetlenen.forEach((p, i) => {
    if (sonuclar[i]) sorunlar.push(`${p.ad}: ${p.anahtar} ${p.ref} ${isler[i][1]} yazı tipi olarak açılmıyor (${sonuclar[i]})`);
  });
  return denetlenen.map((p, i) => `${p.ref}: ${p.anahtar}${p.altTur ? '/' + p.altTur : ''} ${isler[i][1]}`);
}

// ---------------------------------------------------------------------------------------------
// pdffonts

async function yazilariDenetle(yol: string, gomulmemis: readonly string[], sorunlar: string[]): Promise<DenetlenenYazi[]> {
  const r = await calistir('pdffonts', [yol]);
  if (r.kod !== 0 || r.hata.trim()) sorunlar.push(`pdffonts (çıkış ${r.kod}): ${kisalt(r.hata)}`);
  const satirlar = r.cikti.toString('utf8').split('\n');
  const cizgi = satirlar.findIndex((s) => /^-+ -+/.test(s));
  if (cizgi < 0) return [];
  // Columns by the dashes under the header: name, type, encoding, emb, sub, uni, object ID.
  const sutunlar: [number, number][] = [];
  for (const m of satirlar[cizgi].matchAll(/-+/g)) sutunlar.push([m.index ?? 0, (m.index ?? 0) + m[0].length]);
  const yazilar: DenetlenenYazi[] = [];
  for (const satir of satirlar.slice(cizgi + 1)) {
    if (!satir.trim()) continue;
    const al = (i: number) => satir.slice(sutunlar[i][0], i + 1 < sutunlar.length ? sutunlar[i + 1][0] : undefined).trim();
    const y: DenetlenenYazi = { ad: al(0), tur: al(1), gomulu: al(3) === 'yes', altKume: al(4) === 'yes', nesne: al(6).replace(/\s+/, ' ') };
    yazilar.push(y);
    if (!y.gomulu && y.tur !== 'Type 3' && !gomulmemis.includes(y.ad)) sorunlar.push(`pdffonts: ${y.ad || '(adsız)'} (${y.tur}, nesne ${y.nesne}) gömülü değil`);
    // The program writes composite fonts only as subsets, each of which must say so by its tag.
    if (y.gomulu && y.tur.startsWith('CID') && !(y.altKume && /^[A-Z]{6}\+/.test(y.ad)))
      sorunlar.push(`pdffonts: alt küme ${y.ad} (${y.tur}, nesne ${y.nesne}) alt küme etiketi taşımıyor`);
    else if (y.altKume && !/^[A-Z]{6}\+/.test(y.ad)) sorunlar.push(`pdffonts: ${y.ad} alt küme etiketi bozuk`);
  }
  for (const ad of gomulmemis)
    if (!yazilar.some((y) => y.ad === ad && !y.gomulu)) sorunlar.push(`pdffonts: gömülmemiş beklenen ${ad} listede yok (ya da gömülü)`);
  return yazilar;
}

// ---------------------------------------------------------------------------------------------
// Renders

async function sayfaSayisi(yol: string, sorunlar: string[]): Promise<number> {
  const r = await calistir('pdfinfo', [yol]);
  const m = /^Pages:\s+(\d+)/m.exec(r.cikti.toString('utf8'));
  if (r.kod !== 0 || !m) {
    sorunlar.push(`pdfinfo (çıkış ${r.kod}): ${kisalt(r.hata)}`);
    return 0;
  }
  if (r.hata.trim()) sorunlar.push(`pdfinfo: ${kisalt(r.hata)}`);
  return Number(m[1]);
}

interface Gri {
  w: number;
  h: number;
  p: Uint8Array;
}

function pgmOku(b: Buffer): Gri {
  // "P5", width, height, maximum (comments from "#" to the line's end between them), one
  // white-space byte, then the pixels.
  let konum = 0;
  const parcalar: string[] = [];
  const bosluk = (c: number) => c === 32 || c === 9 || c === 10 || c === 13;
  while (parcalar.length < 4 && konum < b.length) {
    if (bosluk(b[konum])) konum++;
    else if (b[konum] === 35) while (konum < b.length && b[konum] !== 10) konum++;
    else {
      const bas = konum;
      while (konum < b.length && !bosluk(b[konum])) konum++;
      parcalar.push(b.subarray(bas, konum).toString('latin1'));
    }
  }
  konum++;
  if (parcalar[0] !== 'P5' || parcalar[3] !== '255') throw new Error('PGM değil: ' + parcalar.join(' '));
  const w = Number(parcalar[1]);
  const h = Number(parcalar[2]);
  if (b.length < konum + w * h) throw new Error(`PGM kısa: ${w} × ${h}`);
  return { w, h, p: b.subarray(konum, konum + w * h) };
}

/** Renders every page with both renderers at a low resolution: neither may say anything. */
async function hepsiniCiz(yol: string, klasor: string, sorunlar: string[]): Promise<void> {
  const pop = await calistir('pdftoppm', ['-r', String(GENEL_DPI), '-gray', yol, join(klasor, 'genel')]);
  if (pop.kod !== 0 || pop.hata.trim()) sorunlar.push(`pdftoppm (çıkış ${pop.kod}): ${kisalt(pop.hata)}`);
  const gs = await calistir('gs', ['-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-sDEVICE=pgmraw', `-r${GENEL_DPI}`, '-o', join(klasor, 'gs-%d.pgm'), yol]);
  const gsMetin = (gs.cikti.toString('utf8') + gs.hata).trim();
  if (gs.kod !== 0 || gsMetin) sorunlar.push(`Ghostscript (çıkış ${gs.kod}): ${kisalt(gsMetin)}`);
}

interface Kelime {
  sayfa: number;
  metin: string;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

const VARLIKLAR: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const varlikCoz = (t: string) =>
  t.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (_, v: string) =>
    v[0] === '#' ? String.fromCodePoint(v[1] === 'x' || v[1] === 'X' ? parseInt(v.slice(2), 16) : Number(v.slice(1))) : (VARLIKLAR[v] ?? `&${v};`),
  );

async function kelimeler(yol: string, sorunlar: string[]): Promise<Kelime[]> {
  const r = await calistir('pdftotext', ['-bbox', yol, '-']);
  if (r.kod !== 0 || r.hata.trim()) sorunlar.push(`pdftotext (çıkış ${r.kod}): ${kisalt(r.hata)}`);
  const html = r.cikti.toString('utf8');
  const sonuc: Kelime[] = [];
  let sayfa = 0;
  for (const m of html.matchAll(/<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)) {
    if (m[0] === '<page') {
      sayfa++;
      continue;
    }
    sonuc.push({ sayfa, metin: varlikCoz(m[5]), x0: Number(m[1]), y0: Number(m[2]), x1: Number(m[3]), y1: Number(m[4]) });
  }
  return sonuc;
}

/**
 * Pixels of the word's box (in points, from the top left) that the render inked: darker than the
 * lightest pixel of the box by more than a fifth of the scale, so a tinted background is no ink.
 */
function murekkep(g: Gri, k: Kelime): number {
  const o = METIN_DPI / 72;
  const x0 = Math.max(0, Math.floor(k.x0 * o));
  const x1 = Math.min(g.w, Math.ceil(k.x1 * o));
  const y0 = Math.max(0, Math.floor(k.y0 * o));
  const y1 = Math.min(g.h, Math.ceil(k.y1 * o));
  let acik = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) acik = Math.max(acik, g.p[y * g.w + x]);
  const esik = Math.min(200, acik - 56);
  let koyu = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (g.p[y * g.w + x] < esik) koyu++;
  return koyu;
}

/**
 * A word counts as drawn when at least this many pixels of its box are inked: a box nothing was
 * drawn in has none, a 9.5 pt middle dot has 4 to 7 at 150 dpi.
 */
const EN_AZ_MUREKKEP = 2;

async function metinleriDenetle(yol: string, klasor: string, metinler: readonly string[], tumMetin: boolean, sorunlar: string[]): Promise<void> {
  const tum = await kelimeler(yol, sorunlar);
  const sayfalar = [...new Set(tum.map((k) => k.sayfa))];
  const cizimler = new Map<number, { poppler: Gri; gs: Gri }>();
  for (const s of sayfalar) {
    const pop = await calistir('pdftoppm', ['-r', String(METIN_DPI), '-gray', '-f', String(s), '-l', String(s), '-singlefile', yol, join(klasor, `m${s}`)]);
    if (pop.kod !== 0 || pop.hata.trim()) sorunlar.push(`pdftoppm ${s}. sayfa (çıkış ${pop.kod}): ${kisalt(pop.hata)}`);
    const gs = await calistir('gs', [
      '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-sDEVICE=pgmraw', `-r${METIN_DPI}`, `-dFirstPage=${s}`, `-dLastPage=${s}`,
      '-dTextAlphaBits=4', '-dGraphicsAlphaBits=4', '-o', join(klasor, `g${s}.pgm`), yol,
    ]);
    const gsMetin = (gs.cikti.toString('utf8') + gs.hata).trim();
    if (gs.kod !== 0 || gsMetin) sorunlar.push(`Ghostscript ${s}. sayfa (çıkış ${gs.kod}): ${kisalt(gsMetin)}`);
    try {
      cizimler.set(s, { poppler: pgmOku(await readFile(join(klasor, `m${s}.pgm`))), gs: pgmOku(await readFile(join(klasor, `g${s}.pgm`))) });
    } catch (e) {
      sorunlar.push(`${s}. sayfanın çizimi okunamadı: ${e instanceof Error ? e.message : String(e)}`);
    }
  }
  const oran = (k: Kelime) => {
    const c = cizimler.get(k.sayfa);
    return c ? { k, poppler: murekkep(c.poppler, k), gs: murekkep(c.gs, k) } : { k, poppler: 0, gs: 0 };
  };
  const cizildi = (o: ReturnType<typeof oran>) => o.poppler >= EN_AZ_MUREKKEP && o.gs >= EN_AZ_MUREKKEP;
  const neden = (o: ReturnType<typeof oran>) =>
    `çizilmemiş (${o.k.sayfa}. sayfa, kutu ${o.k.x0.toFixed(1)},${o.k.y0.toFixed(1)}–${o.k.x1.toFixed(1)},${o.k.y1.toFixed(1)} pt; ` +
    `mürekkepli piksel pdftoppm ${o.poppler}, Ghostscript ${o.gs})`;
  for (const metin of metinler) {
    for (const kelime of metin.split(/\s+/).filter(Boolean)) {
      const adaylar = tum.filter((k) => k.metin === kelime);
      if (adaylar.length === 0) {
        sorunlar.push(`"${metin}": "${kelime}" sözcüğü PDF'in metninde yok`);
        continue;
      }
      const oranlar = adaylar.map(oran);
      if (!oranlar.some(cizildi)) sorunlar.push(`"${metin}": "${kelime}" ${neden(oranlar[0])}`);
    }
  }
  if (tumMetin) {
    if (tum.length === 0) sorunlar.push('PDF’in metninde sözcük yok');
    const cizilmeyen = tum.map(oran).filter((o) => !cizildi(o));
    for (const o of cizilmeyen.slice(0, 20)) sorunlar.push(`"${o.k.metin}" ${neden(o)}`);
    if (cizilmeyen.length > 20) sorunlar.push(`… ve çizilmemiş ${cizilmeyen.length - 20} sözcük daha`);
  }
}

// ---------------------------------------------------------------------------------------------

/**
 * Checks one PDF (a path, or the bytes) and returns what was seen; any problem throws one error
 * that names the file and lists every problem found.
 */
export async function pdfDenetle(pdf: string | Uint8Array, secenekler: DenetimSecenekleri = {}): Promise<DenetimRaporu> {
  const klasor = await mkdtemp(join(tmpdir(), 'vq-denetim-'));
  try {
    let yol: string;
    if (typeof pdf === 'string') yol = pdf;
    else {
      yol = join(klasor, 'belge.pdf');
      await writeFile(yol, pdf);
    }
    const sorunlar: string[] = [];
    // The tools share nothing but the file: they run side by side.
    const [nesneler, n, , yazilar] = await Promise.all([
      qpdfDenetle(yol, sorunlar),
      sayfaSayisi(yol, sorunlar),
      hepsiniCiz(yol, klasor, sorunlar),
      yazilariDenetle(yol, secenekler.gomulmemis ?? [], sorunlar),
      secenekler.metinler?.length || secenekler.tumMetin
        ? metinleriDenetle(yol, klasor, secenekler.metinler ?? [], !!secenekler.tumMetin, sorunlar)
        : undefined,
    ]);
    if (n === 0) sorunlar.push('PDF’te sayfa yok');
    const denetlenen = nesneler ? await programlariDenetle(yol, klasor, yaziProgramlari(nesneler, sorunlar), sorunlar) : [];
    if (sorunlar.length > 0) {
      const ad = typeof pdf === 'string' ? pdf : `${pdf.length} baytlık PDF`;
      throw new Error(`${ad} denetimden geçmedi:\n- ${sorunlar.join('\n- ')}`);
    }
    return { sayfaSayisi: n, yazilar, yaziProgramlari: denetlenen };
  } finally {
    await rm(klasor, { recursive: true, force: true });
  }
}
