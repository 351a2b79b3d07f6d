// The structural PDF/X-4 check the tests share (no PDF/X validator exists on these machines):
// qpdf reads the file and its objects, pdfinfo the page boxes, xmllint the XMP, pdffonts the fonts
// and Ghostscript renders the file with its output intent. Node only; never part of the page.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

type JsonDeger = string | number | boolean | null | JsonDeger[] | { [k: string]: JsonDeger };
interface QpdfNesnesi {
  value?: JsonDeger;
  stream?: { dict: Record<string, JsonDeger> };
}

export interface Pdfx4Beklentisi {
  /** OutputConditionIdentifier the intent must carry. */
  kimlik: string;
  /** Info and XMP title. */
  baslik?: string;
  /** Every font embedded (pdffonts). */
  yazilarGomulu?: boolean;
}

export interface DenetimSonucu {
  sorunlar: string[];
  sayfaSayisi: number;
}

function gecici<T>(bytes: Uint8Array, is: (dosya: string) => T): T {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-pdfx-'));
  try {
    const dosya = join(klasor, 'cikti.pdf');
    writeFileSync(dosya, bytes);
    return is(dosya);
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

function metin(v: JsonDeger | undefined): string | undefined {
  if (typeof v !== 'string') return undefined;
  if (v.startsWith('u:')) return v.slice(2);
  if (v.startsWith('b:')) return v.slice(2);
  return v;
}

function refNo(v: JsonDeger | undefined): string | undefined {
  return typeof v === 'string' && / 0 R$/.test(v) ? `obj:${v}` : undefined;
}

/** pdfinfo's page boxes: [x0, y0, x1, y1] by box name, per page. */
export function sayfaKutulari(dosya: string, sayfaSayisi: number): Record<string, number[]>[] {
  const cikti = execFileSync('pdfinfo', ['-box', '-f', '1', '-l', String(sayfaSayisi), dosya], { encoding: 'utf8' });
  const sayfalar: Record<string, number[]>[] = [];
  for (const satir of cikti.split('\n')) {
    const m = /^Page\s+(\d+)\s+(MediaBox|CropBox|BleedBox|TrimBox|ArtBox):\s+(.*)$/.exec(satir);
    if (!m) continue;
    const i = Number(m[1]) - 1;
    sayfalar[i] ??= {};
    sayfalar[i][m[2]] = m[3].trim().split(/\s+/).map(Number);
  }
  return sayfalar;
}

function icinde(ic: number[], dis: number[]): boolean {
  const e = 0.02;
  return ic[0] >= dis[0] - e && ic[1] >= dis[1] - e && ic[2] <= dis[2] + e && ic[3] <= dis[3] + e;
}

function xmpTarihi(pdf: string): string {
  const m = /^D:(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})\+00'00'$/.exec(pdf);
  return m ? `${m[1]}-${m[2]}-${m[3]}T${m[4]}:${m[5]}:${m[6]}+00:00` : `(tarih okunamadı: ${pdf})`;
}

/** Checks the file's PDF/X-4 structure; the answer lists every problem found. */
export function pdfx4Denetle(bytes: Uint8Array, b: Pdfx4Beklentisi): DenetimSonucu {
  return gecici(bytes, (dosya) => {
    const sorunlar: string[] = [];
    const kontrol = spawnSync('qpdf', ['--check', dosya], { encoding: 'utf8' });
    if (kontrol.status !== 0) sorunlar.push(`qpdf --check: ${kontrol.status} ${kontrol.stdout}${kontrol.stderr}`);
    const bas = Buffer.from(bytes.subarray(0, 8)).toString('latin1');
    if (bas !== '%PDF-1.6') sorunlar.push(`başlık ${bas}`);
    const ham = Buffer.from(bytes).toString('latin1');
    if (/\/ObjStm\b/.test(ham) || /\/XRefStm\b/.test(ham)) sorunlar.push('nesne akışı var');

    const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=qpdf', dosya], { encoding: 'utf8', maxBuffer: 1 << 28 }));
    const nesneler = json.qpdf[1] as Record<string, QpdfNesnesi>;
    const deger = (anahtar: string | undefined) => (anahtar ? nesneler[anahtar]?.value : undefined) as Record<string, JsonDeger> | undefined;
    const trailer = nesneler.trailer.value as Record<string, JsonDeger>;
    if (trailer['/Encrypt'] !== undefined) sorunlar.push('şifreli');
    const id = trailer['/ID'] as string[] | undefined;
    const idHex = id?.[0]?.replace(/^b:/, '') ?? '';
    if (!id || id.length !== 2 || id[0] !== id[1] || !/^[0-9a-f]{32}$/.test(idHex)) sorunlar.push(`trailer ID ${JSON.stringify(id)}`);

    const katalog = deger(refNo(trailer['/Root'])) ?? {};
    const amaclarDegeri = katalog['/OutputIntents'];
    const amaclar = (Array.isArray(amaclarDegeri) ? amaclarDegeri : (deger(refNo(amaclarDegeri as JsonDeger)) as unknown as JsonDeger[])) ?? [];
    const gts = amaclar.map((a) => (typeof a === 'string' ? deger(refNo(a)) : (a as Record<string, JsonDeger>))).filter((a) => a?.['/S'] === '/GTS_PDFX');
    if (gts.length !== 1) sorunlar.push(`GTS_PDFX çıktı amacı sayısı ${gts.length}`);
    else {
      const a = gts[0]!;
      if (metin(a['/OutputConditionIdentifier']) !== b.kimlik) sorunlar.push(`OutputConditionIdentifier ${String(a['/OutputConditionIdentifier'])}`);
      const profilNo = refNo(a['/DestOutputProfile']);
      if (!profilNo) sorunlar.push('DestOutputProfile yok');
      else {
        const no = profilNo.replace(/^obj:(\d+) .*/, '$1');
        const profil = execFileSync('qpdf', [`--show-object=${no}`, '--filtered-stream-data', dosya], { maxBuffer: 1 << 28 });
        const sinif = profil.subarray(12, 16).toString('latin1');
        const uzay = profil.subarray(16, 20).toString('latin1');
        if (sinif !== 'prtr' || uzay !== 'CMYK') sorunlar.push(`profil ${sinif}/${uzay}`);
        const n = nesneler[profilNo]?.stream?.dict['/N'];
        if (n !== 4) sorunlar.push(`profil /N ${String(n)}`);
      }
    }

    const info = deger(refNo(trailer['/Info'])) ?? {};
    if (info['/Trapped'] !== '/False') sorunlar.push(`Trapped ${String(info['/Trapped'])}`);
    if (metin(info['/GTS_PDFXVersion']) !== 'PDF/X-4') sorunlar.push('Info GTS_PDFXVersion yok');
    const baslik = metin(info['/Title']);
    if (b.baslik !== undefined && baslik !== b.baslik) sorunlar.push(`Info Title ${baslik}`);

    const metaNo = refNo(katalog['/Metadata']);
    const meta = metaNo ? nesneler[metaNo]?.stream : undefined;
    if (!meta) sorunlar.push('XMP yok');
    else {
      if (meta.dict['/Filter'] !== undefined) sorunlar.push('XMP sıkıştırılmış');
      const no = metaNo!.replace(/^obj:(\d+) .*/, '$1');
      const xmp = execFileSync('qpdf', [`--show-object=${no}`, '--raw-stream-data', dosya]);
      const xml = spawnSync('xmllint', ['--noout', '-'], { input: xmp });
      if (xml.status !== 0) sorunlar.push(`XMP bozuk: ${xml.stderr}`);
      const x = xmp.toString('utf8');
      const al = (ad: string) => new RegExp(`<${ad}>([^<]*)</${ad}>`).exec(x)?.[1];
      const xBaslik = /<dc:title><rdf:Alt><rdf:li xml:lang="x-default">([^<]*)<\/rdf:li>/.exec(x)?.[1];
      if (xBaslik !== baslik) sorunlar.push(`XMP başlık ${xBaslik} / Info ${baslik}`);
      const tarih = xmpTarihi(metin(info['/CreationDate']) ?? '');
      for (const t of ['xmp:CreateDate', 'xmp:ModifyDate']) if (al(t) !== tarih) sorunlar.push(`${t} ${al(t)} / ${tarih}`);
      if (xmpTarihi(metin(info['/ModDate']) ?? '') !== al('xmp:ModifyDate')) sorunlar.push('ModDate XMP ile tutmuyor');
      const h = idHex;
      const beklenen = `uuid:${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20, 32)}`;
      if (al('xmpMM:DocumentID') !== beklenen) sorunlar.push(`DocumentID ${al('xmpMM:DocumentID')} / ${beklenen}`);
      if (!al('xmpMM:InstanceID') || al('xmpMM:InstanceID') === al('xmpMM:DocumentID')) sorunlar.push('InstanceID DocumentID ile aynı');
      if (al('pdfxid:GTS_PDFXVersion') !== 'PDF/X-4') sorunlar.push('XMP GTS_PDFXVersion yok');
    }

    // Layer configurations and OPI.
    const oc = katalog['/OCProperties'];
    const ocd = (typeof oc === 'string' ? deger(refNo(oc)) : (oc as Record<string, JsonDeger> | undefined)) ?? undefined;
    if (ocd) {
      const ayarlar: (Record<string, JsonDeger> | undefined)[] = [];
      const d = ocd['/D'];
      ayarlar.push(typeof d === 'string' ? deger(refNo(d)) : (d as Record<string, JsonDeger>));
      const cs = ocd['/Configs'];
      if (Array.isArray(cs)) for (const c of cs) ayarlar.push(typeof c === 'string' ? deger(refNo(c)) : (c as Record<string, JsonDeger>));
      for (const a of ayarlar) {
        if (!a) continue;
        if (a['/Name'] === undefined) sorunlar.push('adsız katman ayarı');
        if (a['/AS'] !== undefined) sorunlar.push('katman ayarında AS var');
      }
    }
    for (const [k, n] of Object.entries(nesneler)) if (n.stream?.dict['/OPI'] !== undefined) sorunlar.push(`${k} OPI taşıyor`);

    // Boxes.
    const sayfaSayisi = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [dosya], { encoding: 'utf8' }))?.[1] ?? 0);
    sayfaKutulari(dosya, sayfaSayisi).forEach((k, i) => {
      if (!k.TrimBox || !k.BleedBox || !k.MediaBox) sorunlar.push(`sayfa ${i + 1} kutu eksik`);
      else if (!icinde(k.TrimBox, k.BleedBox) || !icinde(k.BleedBox, k.MediaBox)) sorunlar.push(`sayfa ${i + 1} kutular iç içe değil`);
    });

    if (b.yazilarGomulu) {
      const yazilar = execFileSync('pdffonts', [dosya], { encoding: 'utf8' }).split('\n').slice(2).filter((s) => s.trim());
      for (const y of yazilar) if (!/\s(yes)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$/.test(y)) sorunlar.push(`gömülmemiş yazı: ${y}`);
    }
    // Ghostscript renders every page with the output intent as its profile.
    const gs = spawnSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-dUsePDFX3Profile', '-r18', '-sDEVICE=inkcov', '-o', '-', dosya], {
      encoding: 'utf8',
    });
    const gsSayfa = (gs.stdout ?? '').split('\n').filter((l) => /CMYK OK/.test(l)).length;
    if (gs.status !== 0 || gsSayfa !== sayfaSayisi) sorunlar.push(`Ghostscript: ${gs.status} ${gsSayfa}/${sayfaSayisi} sayfa ${gs.stderr ?? ''}`);
    return { sorunlar, sayfaSayisi };
  });
}

/** Ghostscript's ink coverage per page (fractions of C, M, Y, K), rendered with the output intent. */
export function murekkepKapsami(bytes: Uint8Array): [number, number, number, number][] {
  return gecici(bytes, (dosya) => {
    const cikti = execFileSync('gs', ['-q', '-dNOPAUSE', '-dBATCH', '-dSAFER', '-dUsePDFX3Profile', '-r36', '-sDEVICE=inkcov', '-o', '-', dosya], {
      encoding: 'utf8',
    });
    return cikti
      .split('\n')
      .filter((s) => /CMYK OK/.test(s))
      .map((s) => s.trim().split(/\s+/).slice(0, 4).map(Number) as [number, number, number, number]);
  });
}

export interface Goruntu {
  w: number;
  h: number;
  /** RGB bytes, row by row. */
  veri: Uint8Array;
  piksel(x: number, y: number): [number, number, number];
}

/** One page rendered by pdftoppm at `dpi` (50.8 gives 2 pixels per millimetre). */
export function sayfaGoruntusu(bytes: Uint8Array, sayfa = 1, dpi = 50.8): Goruntu {
  return gecici(bytes, (dosya) => {
    const ppm = execFileSync('pdftoppm', ['-r', String(dpi), '-f', String(sayfa), '-l', String(sayfa), '-aa', 'no', '-aaVector', 'no', dosya], {
      maxBuffer: 1 << 28,
    });
    // P6 header: magic, width, height, maxval, each followed by white space.
    let i = 0;
    const alanlar: string[] = [];
    while (alanlar.length < 4) {
      while (ppm[i] === 0x20 || ppm[i] === 0x0a || ppm[i] === 0x0d || ppm[i] === 0x09) i++;
      let s = '';
      while (ppm[i] !== 0x20 && ppm[i] !== 0x0a && ppm[i] !== 0x0d && ppm[i] !== 0x09) s += String.fromCharCode(ppm[i++]);
      alanlar.push(s);
    }
    i++;
    const w = Number(alanlar[1]);
    const h = Number(alanlar[2]);
    const veri = new Uint8Array(ppm.subarray(i, i + w * h * 3));
    return {
      w,
      h,
      veri,
      piksel(x, y) {
        const o = (Math.round(y) * w + Math.round(x)) * 3;
        return [veri[o], veri[o + 1], veri[o + 2]];
      },
    };
  });
}
