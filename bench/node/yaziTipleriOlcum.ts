// The font inventory over a text-heavy document. Run through bench/node/yazi-tipleri.mjs, which
// bundles this file; see bench/README.md.
//   node yaziTipleriOlcum.mjs yaz <file> <pages>   writes the document
//   node yaziTipleriOlcum.mjs tara <file> [tam] [bir]  loads it and runs the missing-font scan
//                                                  (`gomulmemisYaziTipleriniTara`) over it, timed apart
//                                                  from the load (with "tam": the inventory alone,
//                                                  reading content with the full tokenizer), then again
//                                                  in the same process (not with "bir", for timing the
//                                                  whole process against pdffonts)
//   node yaziTipleriOlcum.mjs ozet <file>…         a digest of the inventory's and the scan's whole
//                                                  output per file, for holding a change to the same
//                                                  answers
//   node yaziTipleriOlcum.mjs tarama <pages>       the scan alone over the pages' content, against
//                                                  the full tokenizer (processor time, best of 15)
//   node yaziTipleriOlcum.mjs dokum <file>         where a fresh process's time goes: the load, the
//                                                  inflate of every page's content, the scan of it,
//                                                  then all of it again, then the whole inventory

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import pako from 'pako';
import { PDFDocument, PDFName, PDFRawStream, PDFStream } from 'pdf-lib';

import { YaziTipiEnvanteri } from '../../ui/fonts-vdp/yaziTipiEnvanteri';
import { gomulmemisYaziTipleriniTara, kitaplikYaziTipiKaynagi, sayfalariEnvantereAl } from '../../ui/fonts-vdp/yaziTipiGomme';
import { icerikKomutlari, yaziIslemleriniTara } from '../../ui/preflight/icerikKomutlari';
import { akisiCoz } from '../../ui/skeleton/pdfNesneleri';
import { yaziIslemleriniTamOkuyucuylaTara } from '../../ui/preflight/sinama/tamYaziIslemleri';

/** About 40 KB of content per page: text in four fonts, a form drawn that uses a fifth. */
function sayfaIcerigi(n: number): string {
  const satirlar: string[] = [];
  for (let i = 0; i < 300; i++) {
    satirlar.push(`BT /F${i % 4} ${8 + (i % 5)} Tf 1 0 0 1 ${i} ${700 - i} Tm [(Sat\\(${i}\\) ${n}) -120 (ir)] TJ ET`);
    if (i % 50 === 0) satirlar.push(`q 1 0 0 1 ${i} ${i} cm /X0 Do Q`);
  }
  return satirlar.join('\n');
}

const [, , kip, dosya, sayfaSayisi] = process.argv;

/**
 * A file's bytes as the page holds them: a plain Uint8Array. Node's Buffer is another kind of
 * array to the compiler, and code compiled for one deoptimises on the other (pako's inflate did,
 * once per run, when the bench handed it Buffer slices), a cost the page never pays.
 */
const dosyaOku = (yol: string) => new Uint8Array(readFileSync(yol));

/**
 * The program's font library read from where the build takes it (the substitutes from pdfjs-dist's
 * standard fonts, the variable-data fonts from ui/public): the page fetches the same files.
 */
const kitaplik = () =>
  kitaplikYaziTipiKaynagi(async (yol) =>
    new Uint8Array(
      readFileSync(yol.startsWith('vdp/') ? join('ui/public', yol) : join('node_modules/pdfjs-dist/standard_fonts', basename(yol))),
    ),
  );
const tarayici = process.argv.slice(4).includes('tam') ? yaziIslemleriniTamOkuyucuylaTara : yaziIslemleriniTara;
if (kip === 'yaz') {
  const doc = await PDFDocument.create();
  const c = doc.context;
  const yazi = (ad: string) => c.register(c.obj({ Type: 'Font', Subtype: 'Type1', BaseFont: ad, Encoding: 'WinAnsiEncoding' }));
  const fontlar = { F0: yazi('Helvetica'), F1: yazi('Times-Roman'), F2: yazi('Courier'), F3: yazi('Arial,Bold') };
  const form = c.register(
    PDFRawStream.of(
      c.obj({ Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 100, 100], Filter: 'FlateDecode', Resources: { Font: { G: yazi('Symbol') } } }) as never,
      pako.deflate(new TextEncoder().encode('BT /G 9 Tf (abc) Tj ET')),
    ),
  );
  for (let n = 0; n < Number(sayfaSayisi); n++) {
    const sayfa = doc.addPage([600, 800]);
    const veri = pako.deflate(new TextEncoder().encode(sayfaIcerigi(n)), { level: 1 });
    sayfa.node.set(PDFName.of('Contents'), c.register(PDFRawStream.of(c.obj({ Filter: 'FlateDecode' }) as never, veri)));
    sayfa.node.set(PDFName.of('Resources'), c.obj({ Font: fontlar, XObject: { X0: form } }));
  }
  writeFileSync(dosya, await doc.save({ useObjectStreams: false }));
} else if (kip === 'tarama') {
  const sayfalar = Array.from({ length: Number(dosya) }, (_, n) => new TextEncoder().encode(sayfaIcerigi(n)));
  const olc = (f: (v: Uint8Array) => number) => {
    let enAz = Infinity;
    let sayi = 0;
    for (let r = 0; r < 15; r++) {
      const c0 = process.cpuUsage();
      sayi = 0;
      for (const v of sayfalar) sayi += f(v);
      const c = process.cpuUsage(c0);
      enAz = Math.min(enAz, (c.user + c.system) / 1000);
    }
    return { ms: enAz, sayi };
  };
  let yalin = { ms: Infinity, sayi: 0 };
  let tam = { ms: Infinity, sayi: 0 };
  // Taking turns, so that the machine's load falls on both.
  for (let t = 0; t < 3; t++) {
    const y = olc((v) => {
      let n = 0;
      yaziIslemleriniTara(v, () => n++);
      return n;
    });
    const k = olc((v) => icerikKomutlari(v).length);
    if (y.ms < yalin.ms) yalin = y;
    if (k.ms < tam.ms) tam = k;
  }
  const boy = sayfalar.reduce((t, v) => t + v.length, 0);
  console.log(JSON.stringify({ boy, yalin: yalin.ms, yalinIslem: yalin.sayi, tam: tam.ms, tamIslem: tam.sayi }));
} else if (kip === 'dokum') {
  // Each step in the order the inventory meets it, timed alone (processor time): a first round in
  // the fresh process, where only the copies below have run, and a second round. The whole inventory then
  // runs over the same document; what it takes beyond the second round's inflate and scan is its
  // own handling of the reported operations and shown strings.
  const cpu = () => {
    const c = process.cpuUsage();
    return (c.user + c.system) / 1000;
  };
  const bayt = dosyaOku(dosya);
  let t = cpu();
  const doc = await PDFDocument.load(bayt, { updateMetadata: false });
  const sonuc: Record<string, number> = { yukleme: cpu() - t };
  const akislar = doc.getPages().map((s) => s.node.lookup(PDFName.of('Contents')));
  // The scan reads copies made beforehand, untimed; the inflate is timed as the inventory does it,
  // each page into one output room.
  let icerik: Uint8Array[] | null = akislar.map((a) => (a instanceof PDFStream ? akisiCoz(a) : undefined) ?? new Uint8Array(0));
  const oda = { tampon: new Uint8Array(0) };
  for (const tur of ['ilk', 'ikinci']) {
    t = cpu();
    for (const a of akislar) if (a instanceof PDFStream) akisiCoz(a, undefined, oda);
    sonuc[`${tur}Acma`] = cpu() - t;
    t = cpu();
    let n = 0;
    for (const v of icerik) yaziIslemleriniTara(v, () => n++);
    sonuc[`${tur}Tarama`] = cpu() - t;
    sonuc.islem = n;
    sonuc.bayt = icerik.reduce((x, v) => x + v.length, 0);
  }
  // The copies go before the inventory runs, which holds no such mass of content.
  icerik = null;
  t = cpu();
  const envanter = new YaziTipiEnvanteri(doc.context);
  doc.getPages().forEach((s, i) => envanter.sayfa(s.node, i + 1));
  sonuc.envanter = cpu() - t;
  console.log(JSON.stringify(sonuc));
} else if (kip === 'ozet') {
  // Everything the inventory and the scan answer, in the order they answer it (record order, pages
  // and codes in the order found), one line per file: a change must leave every line as it was.
  for (const yol of process.argv.slice(3)) {
    let satir: string;
    try {
      const doc = await PDFDocument.load(dosyaOku(yol), { updateMetadata: false, ignoreEncryption: true });
      const hazir = await sayfalariEnvantereAl(doc);
      const { envanter } = hazir;
      const kayitlar = [...envanter.kayitlar.values()].map((k) => ({
        ref: doc.context.getObjectRef(k.sozluk)?.toString() ?? null,
        sayfalar: [...k.sayfalar],
        kodlar: [...k.kodlar],
        kullaniliyor: k.kullaniliyor,
        bilgi: envanter.bilgi(k),
      }));
      const tarama = await gomulmemisYaziTipleriniTara(doc, kitaplik(), { envanter: hazir });
      const ayri = await gomulmemisYaziTipleriniTara(doc, kitaplik());
      const metin = JSON.stringify({ okunamayanSayfa: hazir.okunamayanSayfa, okunamayan: envanter.okunamayan, kayitlar, tarama, ayri });
      satir = `${createHash('sha256').update(metin).digest('hex').slice(0, 16)} ${kayitlar.length} fonts, ${metin.length} B`;
    } catch (e) {
      satir = `load failed: ${(e as Error).message.slice(0, 60)}`;
    }
    console.log(`${satir}  ${yol}`);
  }
} else {
  const bas = performance.now();
  const cpuBas = process.cpuUsage();
  const bayt = dosyaOku(dosya);
  const tam = process.argv.slice(4).includes('tam');
  const envanterCikar = async () => {
    const c0 = process.cpuUsage();
    const doc = await PDFDocument.load(bayt, { updateMetadata: false });
    const c1 = process.cpuUsage();
    const yuklendi = performance.now();
    let yazi: number;
    let kod = 0;
    let tarama: Awaited<ReturnType<typeof gomulmemisYaziTipleriniTara>> | null = null;
    if (tam) {
      // The inventory alone, reading content with the full tokenizer's records.
      const envanter = new YaziTipiEnvanteri(doc.context, tarayici);
      doc.getPages().forEach((s, i) => envanter.sayfa(s.node, i + 1));
      for (const k of envanter.kayitlar.values()) kod += envanter.bilgi(k).kodlar.length;
      yazi = envanter.kayitlar.size;
    } else {
      // The function the page calls on its loaded document: inventory, then matching.
      tarama = await gomulmemisYaziTipleriniTara(doc, kitaplik());
      yazi = tarama.bulunan.length + tarama.bulunamayan.length + tarama.yedekli.length;
    }
    const c2 = process.cpuUsage();
    const bitti = performance.now();
    const ms = (a: NodeJS.CpuUsage, b: NodeJS.CpuUsage) => (b.user - a.user + b.system - a.system) / 1000;
    return { yuklendi, bitti, yuklemeCpu: ms(c0, c1), isCpu: ms(c1, c2), yazi, kod, tarama };
  };
  const ilk = await envanterCikar();
  const cpu = process.cpuUsage(cpuBas);
  // The same again in the same process, on a second load of the bytes: the page has inflated and
  // scanned content before the font scan runs, so its reader and pako are already compiled there.
  const ikinci = process.argv.slice(4).includes('bir') ? { yuklemeCpu: NaN, isCpu: NaN } : await envanterCikar();
  console.log(
    JSON.stringify({
      yukleme: ilk.yuklendi - bas,
      is: ilk.bitti - ilk.yuklendi,
      toplam: ilk.bitti - bas,
      cpu: (cpu.user + cpu.system) / 1000,
      yuklemeCpu: ilk.yuklemeCpu,
      isCpu: ilk.isCpu,
      ikinciYuklemeCpu: ikinci.yuklemeCpu,
      ikinciIsCpu: ikinci.isCpu,
      yazi: ilk.yazi,
      kod: ilk.kod,
      tarama: ilk.tarama && {
        bulunan: ilk.tarama.bulunan.map((b) => b.ad),
        bulunamayan: ilk.tarama.bulunamayan.map((b) => `${b.ad}: ${b.sebep}`),
        yedekli: ilk.tarama.yedekli.map((b) => b.ad),
      },
    }),
  );
}
