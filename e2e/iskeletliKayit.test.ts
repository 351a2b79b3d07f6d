// Saving a skeleton-based output through an export session, from the page over the real channel:
// the page uploads the output in pieces, the host fills it from the store into the export folder,
// and the file is a sound PDF equal to the same output filled in memory.

import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { deflateSync } from 'node:zlib';

import { PDFDocument, rgb, StandardFonts } from 'pdf-lib';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { pdfDenetle } from './destek/ciktiDenetimi';
import { SinamaSunucusu } from './destek/sinama';
import { invokeIle, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const calistir = promisify(execFile);

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

const latin1 = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

/** A classic PDF from object bodies (number -> text or [dictionary, data] for a stream). */
function pdfYaz(nesneler: Map<number, string | [string, Uint8Array]>, kok: number): Uint8Array {
  const parcalar: Uint8Array[] = [latin1('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n')];
  let boy = parcalar[0]!.length;
  const konumlar = new Map<number, number>();
  const ekle = (b: Uint8Array) => {
    parcalar.push(b);
    boy += b.length;
  };
  for (const [no, govde] of nesneler) {
    konumlar.set(no, boy);
    if (typeof govde === 'string') {
      ekle(latin1(`${no} 0 obj\n${govde}\nendobj\n`));
    } else {
      ekle(latin1(`${no} 0 obj\n<< ${govde[0]} /Length ${govde[1].length} >>\nstream\n`));
      ekle(govde[1]);
      ekle(latin1('\nendstream\nendobj\n'));
    }
  }
  const enBuyuk = Math.max(...nesneler.keys());
  let xref = `xref\n0 ${enBuyuk + 1}\n0000000000 65535 f \n`;
  for (let no = 1; no <= enBuyuk; no++) {
    const k = konumlar.get(no);
    xref += k === undefined ? '0000000000 65535 f \n' : `${String(k).padStart(10, '0')} 00000 n \n`;
  }
  const xrefKonumu = boy;
  ekle(latin1(`${xref}trailer\n<< /Size ${enBuyuk + 1} /Root ${kok} 0 R >>\nstartxref\n${xrefKonumu}\n%%EOF\n`));
  const sonuc = new Uint8Array(boy);
  let k = 0;
  for (const p of parcalar) {
    sonuc.set(p, k);
    k += p.length;
  }
  return sonuc;
}

// The stored job: one page showing a 512 × 512 grey image (Flate, about 100 KiB stored) as object 4.
const GORUNTU = '/Type /XObject /Subtype /Image /Width 512 /Height 512 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode';
function kaynakNesneleri(goruntu: [string, Uint8Array]): Map<number, string | [string, Uint8Array]> {
  return new Map<number, string | [string, Uint8Array]>([
    [1, '<< /Type /Catalog /Pages 2 0 R >>'],
    [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
    [3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.46 283.46] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>'],
    [4, goruntu],
    [5, ['', latin1('q 283.46 0 0 283.46 0 0 cm /Im1 Do Q')]],
  ]);
}

function ornekler(): Uint8Array {
  const b = new Uint8Array(512 * 512);
  let x = 12345;
  for (let i = 0; i < b.length; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    b[i] = ((i % 512) + (x >>> 27)) & 0xff;
  }
  return b;
}

describe('skeleton export session', () => {
  test('an imposed output of a stored job is filled into the export folder', async () => {
    const kimlik = '7d1c2a9e-5b3f-4e8a-a1c6-0f9e8d7c6b5a';
    const sikisik = deflateSync(ornekler());
    expect(sikisik.length).toBeGreaterThan(65_536);
    const kaynak = pdfYaz(kaynakNesneleri([GORUNTU, sikisik]), 1);

    // Store the job's PDF as the page does: raw pieces, then the finish.
    expect((await sunucu.komut('kaynak_yaz', kaynak, { 'x-kimlik': kimlik, 'x-yukleme': 'e2e', 'x-konum': '0', 'x-toplam': String(kaynak.length) })).deger).toBe(
      kaynak.length,
    );
    expect((await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'e2e', boyut: kaynak.length })).durum).toBe(200);

    // The page holds the job as a skeleton: the image is a placeholder for the stored stream.
    const isaret = latin1('%VQISKELET 0 4\n');
    const iskelet = pdfYaz(kaynakNesneleri([`${GORUNTU} /VQIskelet [0 4 ${sikisik.length}]`, isaret]), 1);
    // The output: the page twice on a sheet, with a label, as the assembly writes it.
    const cikti = await PDFDocument.create();
    const [sayfaIskeleti] = await cikti.embedPdf(iskelet, [0]);
    const tabaka = cikti.addPage([595.28, 419.53]);
    tabaka.drawPage(sayfaIskeleti!, { x: 10, y: 60 });
    tabaka.drawPage(sayfaIskeleti!, { x: 302, y: 60 });
    tabaka.drawText('Tabaka 1 / A', { x: 8, y: 5, size: 7, font: await cikti.embedFont(StandardFonts.Helvetica), color: rgb(0, 0, 0) });
    const ciktiBaytlari = await cikti.save({ useObjectStreams: false });
    expect(Buffer.from(ciktiBaytlari).includes(Buffer.from('%VQISKELET 0 4'))).toBe(true);

    const masaustu = sunucu.klasor('masaustu');
    await sunucu.diyalogYanitla({ tur: 'klasor', yol: masaustu });

    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      const sonuc = await invokeIle<{ klasor: string; parcalar: number[]; kayit: Record<string, unknown> }>(
        s.sayfa,
        `const pdf = new Uint8Array(arg.pdf);
         const klasor = await invoke('pick_export_folder', { name: 'Kartvizit 12' });
         const oturum = await invoke('iskeletli_basla', { kaynaklar: [arg.kimlik], amac: 'disa' });
         const parcalar = [];
         try {
           for (let konum = 0; konum < pdf.length; konum += arg.parca) {
             parcalar.push(await invoke('iskeletli_parca', pdf.subarray(konum, konum + arg.parca), {
               headers: { 'x-oturum': oturum, 'x-konum': String(konum) },
             }));
           }
           const kayit = await invoke('iskeletli_kaydet', { oturum, hedef: { tur: 'klasor', ad: 'Kartvizit 12_1.pdf' } });
           return { klasor, parcalar, kayit };
         } catch (hata) {
           await invoke('iskeletli_iptal', { oturum }).catch(() => undefined);
           throw hata;
         }`,
        { pdf: Array.from(ciktiBaytlari), kimlik, parca: 4096 },
      );
      expect(sonuc.klasor).toBe(join(masaustu, 'Kartvizit 12'));
      expect(sonuc.parcalar.at(-1)).toBe(ciktiBaytlari.length);
      expect(sonuc.parcalar.length).toBe(Math.ceil(ciktiBaytlari.length / 4096));

      const yol = join(masaustu, 'Kartvizit 12', 'Kartvizit 12_1.pdf');
      const kaydedilen = new Uint8Array(await readFile(yol));
      expect(sonuc.kayit).toEqual({
        saved: true,
        ad: 'Kartvizit 12_1.pdf',
        bayt: kaydedilen.length,
        rapor: { kucultulen: 0, kucultKazanc: 0, sikistirilan: 0, sikistirmaKazanc: 0, atlanan: {}, saydamAtlanan: 0 },
      });
      // Nothing else in the folder (no temp file), nothing left of the session.
      expect(await readdir(join(masaustu, 'Kartvizit 12'))).toEqual(['Kartvizit 12_1.pdf']);
      expect(await readdir(join(sunucu.yerel, 'iskeletli'))).toEqual([]);

      // A sound PDF that carries the stored image data in full…
      // The label's Helvetica is left to the font pass of the assembly, which this output skips.
      await pdfDenetle(yol, { gomulmemis: ['Helvetica'] });
      expect(Buffer.from(kaydedilen).includes(Buffer.from(sikisik))).toBe(true);
      expect(Buffer.from(kaydedilen).includes(Buffer.from('VQIskelet'))).toBe(false);
      // …and the same bytes as the output filled in memory (as a preview is).
      const bellekte = await sunucu.komut('iskelet_doldur', ciktiBaytlari, { 'x-kaynaklar': kimlik });
      expect(bellekte.durum).toBe(200);
      expect(Buffer.from(kaydedilen).equals(Buffer.from(bellekte.deger as Uint8Array))).toBe(true);
    } finally {
      await s.kapat();
    }
  });
  test('image requests and a mask placeholder are carried out by the saving fill', async () => {
    const kimlik = '4e0b6c1d-2a7f-4d3e-9b8a-5c6d7e8f9a0b';
    const gecici = await mkdtemp(join(tmpdir(), 'velmarquin-resim-'));
    try {
      // The stored job: a JPEG photograph (4), a Flate RGB image (6) with its grey soft mask (7).
      const en = 256;
      const boy = 192;
      const rgbOrnek = new Uint8Array(en * boy * 3);
      const maskeOrnek = new Uint8Array(en * boy);
      let x = 99;
      for (let y = 0; y < boy; y++) {
        for (let i = 0; i < en; i++) {
          x = (Math.imul(x, 1103515245) + 12345) >>> 0;
          const o = (y * en + i) * 3;
          rgbOrnek[o] = (i + (x >>> 29)) & 0xff;
          rgbOrnek[o + 1] = (y + 40) & 0xff;
          rgbOrnek[o + 2] = ((i + y) >> 1) & 0xff;
          maskeOrnek[y * en + i] = Math.min(255, Math.hypot(i - en / 2, y - boy / 2) * 2);
        }
      }
      const ppm = join(gecici, 'foto.ppm');
      await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${en} ${boy}\n255\n`), Buffer.from(rgbOrnek)]));
      const jpeg = new Uint8Array((await calistir('cjpeg', ['-quality', '92', ppm], { encoding: 'buffer' })).stdout);
      const rgbAkis = deflateSync(rgbOrnek, { level: 1 });
      const maskeAkis = deflateSync(maskeOrnek, { level: 1 });
      const resimSozlugu = (renk: string, suzgec: string) =>
        `/Type /XObject /Subtype /Image /Width ${en} /Height ${boy} /BitsPerComponent 8 /ColorSpace /${renk} /Filter /${suzgec}`;
      const JPEG = resimSozlugu('DeviceRGB', 'DCTDecode');
      const RGB = resimSozlugu('DeviceRGB', 'FlateDecode');
      const GRI = resimSozlugu('DeviceGray', 'FlateDecode');
      const cizim = 'q 140 0 0 105 5 50 cm /Im1 Do Q q 140 0 0 105 155 50 cm /Im2 Do Q';
      const kaynak = pdfYaz(
        new Map<number, string | [string, Uint8Array]>([
          [1, '<< /Type /Catalog /Pages 2 0 R >>'],
          [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
          [3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /XObject << /Im1 4 0 R /Im2 6 0 R >> >> /Contents 8 0 R >>'],
          [4, [JPEG, jpeg]],
          [6, [`${RGB} /SMask 7 0 R`, rgbAkis]],
          [7, [GRI, maskeAkis]],
          [8, ['', latin1(cizim)]],
        ]),
        1,
      );
      expect((await sunucu.komut('kaynak_yaz', kaynak, { 'x-kimlik': kimlik, 'x-yukleme': 'e2e', 'x-konum': '0', 'x-toplam': String(kaynak.length) })).deger).toBe(
        kaynak.length,
      );
      expect((await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'e2e', boyut: kaynak.length })).durum).toBe(200);

      // The output as the size optimiser and the transparency conversion leave it: downsampling
      // requests on the placeholders of 4, 6 and 7, a recompression request on the content, and a
      // third image whose soft mask became a 1-bit mask placeholder enlarged twice.
      const yerTutucu = (no: number) => latin1(`%VQISKELET 0 ${no}\n`);
      const icerik = latin1('q Q\n'.repeat(3000) + `${cizim} q 140 0 0 105 305 50 cm /Im3 Do Q`);
      const eskiIcerik = deflateSync(icerik, { level: 1 });
      const cikti = pdfYaz(
        new Map<number, string | [string, Uint8Array]>([
          [1, '<< /Type /Catalog /Pages 2 0 R >>'],
          [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
          [
            3,
            '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 450 200] /Resources << /XObject << /Im1 4 0 R /Im2 6 0 R /Im3 9 0 R >> >> /Contents 8 0 R >>',
          ],
          [4, [`${JPEG} /VQIskelet [0 4 ${jpeg.length}] /VQKucult [128 96 3]`, yerTutucu(4)]],
          [6, [`${RGB} /SMask 7 0 R /VQIskelet [0 6 ${rgbAkis.length}] /VQKucult [128 96 3]`, yerTutucu(6)]],
          [7, [`${GRI} /VQIskelet [0 7 ${maskeAkis.length}] /VQKucult [128 96 1]`, yerTutucu(7)]],
          [8, ['/Filter /FlateDecode /VQSikistir 0', eskiIcerik]],
          [9, [`${RGB} /Mask 10 0 R /VQIskelet [0 6 ${rgbAkis.length}]`, yerTutucu(6)]],
          [
            10,
            [`/Type /XObject /Subtype /Image /Width ${en * 2} /Height ${boy * 2} /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode /VQAcikMaske [0 7 2]`, latin1('%VQMASKE')],
          ],
        ]),
        1,
      );

      const masaustu = sunucu.klasor('masaustu-resim');
      await sunucu.diyalogYanitla({ tur: 'klasor', yol: masaustu });
      const s = await sayfaAc(tarayici, sunucu);
      let kayit: Record<string, unknown>;
      try {
        await s.sayfa.locator('.app-shell').waitFor();
        kayit = await invokeIle<Record<string, unknown>>(
          s.sayfa,
          `const pdf = new Uint8Array(arg.pdf);
           await invoke('pick_export_folder', { name: 'Resimli' });
           const oturum = await invoke('iskeletli_basla', { kaynaklar: [arg.kimlik], amac: 'disa' });
           try {
             await invoke('iskeletli_parca', pdf, { headers: { 'x-oturum': oturum, 'x-konum': '0' } });
             return await invoke('iskeletli_kaydet', { oturum, hedef: { tur: 'klasor', ad: 'Resimli_1.pdf' } });
           } catch (hata) {
             await invoke('iskeletli_iptal', { oturum }).catch(() => undefined);
             throw hata;
           }`,
          { pdf: Array.from(cikti), kimlik },
        );
      } finally {
        await s.kapat();
      }
      const yol = join(masaustu, 'Resimli', 'Resimli_1.pdf');
      const kaydedilen = Buffer.from(await readFile(yol));
      await pdfDenetle(yol);
      expect(kaydedilen.includes(Buffer.from('/VQ'))).toBe(false);

      // The report: the JPEG, and the Flate image with its soft mask (counted once), downsampled;
      // the content recompressed; the mask made from the soft mask. Gains are the stored lengths'.
      const metin = kaydedilen.toString('latin1');
      const uzunluk = (no: number) => Number(new RegExp(`\\n${no} 0 obj\\n<<[^]*?/Length (\\d+)`).exec(metin)![1]);
      expect(kayit).toEqual({
        saved: true,
        ad: 'Resimli_1.pdf',
        bayt: kaydedilen.length,
        rapor: {
          kucultulen: 2,
          kucultKazanc: jpeg.length + rgbAkis.length + maskeAkis.length - uzunluk(4) - uzunluk(6) - uzunluk(7),
          sikistirilan: 1,
          sikistirmaKazanc: eskiIcerik.length - uzunluk(8),
          atlanan: {},
          saydamAtlanan: 0,
        },
      });

      // pdfimages sees the new sizes and filters, and a 1-bit mask of W·f × H·f.
      // (A soft mask's or mask's row carries the object number of its image.)
      const liste = (await calistir('pdfimages', ['-list', yol])).stdout;
      const resimler = liste
        .split('\n')
        .slice(2)
        .map((satir) => satir.trim().split(/\s+/))
        .filter((a) => a.length > 11)
        .map((a) => ({ tur: a[2], en: Number(a[3]), boy: Number(a[4]), bilesen: Number(a[6]), bit: Number(a[7]), kod: a[8], nesne: Number(a[10]) }));
      expect(resimler).toEqual([
        { tur: 'image', en: 128, boy: 96, bilesen: 3, bit: 8, kod: 'jpeg', nesne: 4 },
        { tur: 'image', en: 128, boy: 96, bilesen: 3, bit: 8, kod: 'image', nesne: 6 },
        { tur: 'smask', en: 128, boy: 96, bilesen: 1, bit: 8, kod: 'image', nesne: 6 },
        { tur: 'image', en, boy, bilesen: 3, bit: 8, kod: 'image', nesne: 9 },
        { tur: 'mask', en: en * 2, boy: boy * 2, bilesen: 1, bit: 1, kod: 'image', nesne: 9 },
      ]);

      // The re-encoded JPEG is one that libjpeg's own tool decodes.
      await calistir('pdfimages', ['-j', yol, join(gecici, 'cikan')]);
      const jpegler = (await readdir(gecici)).filter((ad) => ad.startsWith('cikan') && ad.endsWith('.jpg'));
      expect(jpegler).toHaveLength(1);
      await calistir('djpeg', ['-outfile', '/dev/null', join(gecici, jpegler[0]!)]);

      // The render stays close to the same output filled without the requests (as a preview).
      const bellekte = await sunucu.komut('iskelet_doldur', cikti, { 'x-kaynaklar': kimlik });
      expect(bellekte.durum).toBe(200);
      const onizleme = join(gecici, 'onizleme.pdf');
      await writeFile(onizleme, bellekte.deger as Uint8Array);
      const ciz = async (pdf: string, ad: string) => {
        await calistir('pdftoppm', ['-r', '72', '-gray', '-singlefile', pdf, join(gecici, ad)]);
        const pgm = await readFile(join(gecici, `${ad}.pgm`));
        const baslik = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.toString('latin1', 0, 40))!;
        return { en: Number(baslik[1]), boy: Number(baslik[2]), veri: pgm.subarray(baslik[0].length) };
      };
      const once = await ciz(onizleme, 'once');
      const sonra = await ciz(yol, 'sonra');
      expect([sonra.en, sonra.boy]).toEqual([once.en, once.boy]);
      let fark = 0;
      for (let i = 0; i < once.veri.length; i++) fark += Math.abs(once.veri[i]! - sonra.veri[i]!);
      // Tolerance: a mean of 1.5 grey levels over the page (about 0.3 measured).
      expect(fark / once.veri.length).toBeLessThan(1.5);
      expect(fark).toBeGreaterThan(0);
    } finally {
      await rm(gecici, { recursive: true, force: true });
    }
  });
});
