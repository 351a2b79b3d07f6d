// The job ticket ("İŞ EMRİ"): one A4 page that travels with a job through the shop. Its number as
// a Code 128 barcode (scanning it in the program opens the job), a QR code with the essentials for
// a phone, the customer data, a summary of the imposition, boxes to tick for the production steps
// and, when given, a picture of the first sheet.

import { PDFDocument, rgb, type PDFFont, type PDFPage, type RGB } from 'pdf-lib';
import { MM_BASINA_NOKTA, turkceSayi } from '../imposition/birimler';
import { BROSUR_KATLAMALARI, katlamaPanelleri } from '../imposition/brosurKatlama';
import { MODE_LABELS, PATTERN_LABELS, backFlipInPlace, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { isNoRakamlari } from '../imposition/isNo';
import { quantityTotals, vdpKayitSayisi, type TabakaYuzu } from '../imposition/tabaka';
import { barkodKutuphanesi, barkodUret, barkodYerlesimi, type BarkodCizimi } from '../fonts-vdp/barkod';
import { dejavuGom } from './dejavu';
import { pdfKaydet } from './pdfx';

export interface IsEmriBilgileri {
  isAdi: string;
  isNo?: string | null;
  musteri?: string;
  referans?: string;
  notlar?: string;
  kagit?: string;
  makine?: string;
  teslim?: string;
  firma?: string;
  tarih: Date;
  kaynak: { sayfa: number; kesimW: number; kesimH: number };
  c: DuzenAyarlari;
  faces: readonly TabakaYuzu[];
}

export const isEmriSayisi = (n: number): string => turkceSayi(n, 1);
const olcu = (w: number, h: number) => `${isEmriSayisi(w)} × ${isEmriSayisi(h)} mm`;

/** The imposition summary rows [label, value]. */
export function isEmriSatirlari(b: IsEmriBilgileri): [string, string][] {
  const c = b.c;
  const yok = c.mode === 'none';
  const satirlar: [string, string][] = [];
  const tabakalar = new Set(b.faces.map((y) => y.sheet)).size;
  satirlar.push(['Kaynak', `${b.kaynak.sayfa} sayfa · ${olcu(b.kaynak.kesimW, b.kaynak.kesimH)}`]);
  const tur = MODE_LABELS[c.mode] ?? c.mode;
  satirlar.push(['Montaj', c.mode === 'multi' ? `${tur} · ${PATTERN_LABELS[c.pattern] ?? c.pattern}` : tur]);
  if (!yok) {
    const w = c.artW > 0 ? c.artW : c.w;
    const h = c.artH > 0 ? c.artH : c.h;
    satirlar.push(['Kesim ebadı', olcu(w, h) + (c.bleed > 0 ? ` · taşma ${isEmriSayisi(c.bleed)} mm` : '')]);
  }
  const ciftMi = c.duplex || c.mode === 'booklet' || c.mode === 'crossfold';
  let taraf = ciftMi ? 'çift taraflı' : 'tek taraflı';
  if (ciftMi && (c.mode === 'single' || c.mode === 'multi')) {
    taraf += c.backFlip === 'vertical' ? ' (üstten çevir)' : backFlipInPlace(c) ? ' (yerinde çevir)' : ' (yandan çevir)';
  }
  satirlar.push(['Tabaka', `${yok ? 'sayfa ebadında' : olcu(c.sw, c.sh)} · ${tabakalar} tabaka · ${taraf}`]);
  if (c.mode === 'multi') {
    satirlar.push([
      'Dizilim',
      `${c.cols} sütun × ${c.rows} satır = ${c.cols * c.rows} göz` +
        (c.gx !== 0 || c.gy !== 0 ? ` · bıçak boşluğu ${isEmriSayisi(c.gx)} / ${isEmriSayisi(c.gy)} mm` : ''),
    ]);
  }
  const adet = quantityTotals(c, b.faces);
  satirlar.push([
    'Adet',
    adet.istenen > 0 && adet.istenen !== adet.basilan
      ? `${isEmriSayisi(adet.istenen)} istendi · ${isEmriSayisi(adet.basilan)} basılır`
      : isEmriSayisi(adet.basilan > 0 ? adet.basilan : adet.istenen),
  ]);
  if (!yok) satirlar.push(['Kesim işareti', c.marks ? 'var (kros)' : 'yok']);
  if (c.mode === 'booklet') {
    satirlar.push(['Cilt', c.signature > 0 ? `formalı (${c.signature} sayfalık forma) · sırtlı / dikişli cilt` : 'tel dikiş']);
  }
  if (c.mode === 'crossfold') satirlar.push(['Katlama', 'Fransız (8 sayfa, çapraz katlama)']);
  else if (c.brosur && (c.mode === 'single' || c.mode === 'multi')) {
    const dikey = c.brosur.yon === 'dikey';
    let paneller: string;
    try {
      paneller = katlamaPanelleri(c.brosur, dikey ? c.w : c.h).map(isEmriSayisi).join(' · ') + ' mm';
    } catch {
      paneller = 'panel ölçüsü geçersiz';
    }
    const ad = BROSUR_KATLAMALARI[c.brosur.tur]?.ad ?? c.brosur.tur;
    satirlar.push(['Katlama', `${ad} · ${dikey ? 'paneller yan yana' : 'paneller alt alta'} · ${paneller}`]);
  }
  if (c.spine?.enabled && !yok) satirlar.push(['Kapak sırtı', `${isEmriSayisi(c.spine.width ?? 0)} mm`]);
  if (c.vdp?.enabled) {
    const adlar = (Array.isArray(c.vdp.fields) ? c.vdp.fields : [])
      .map((f) => (f as { name?: unknown }).name)
      .filter((a): a is string => typeof a === 'string' && a !== '');
    satirlar.push(['Değişken veri', `${isEmriSayisi(vdpKayitSayisi(c.vdp.data, c.vdp.copies))} kayıt` + (adlar.length ? ` · alanlar: ${adlar.join(', ')}` : '')]);
  }
  return satirlar;
}

/** The QR text: number and name first; the last lines go first when it exceeds the limit in UTF-8. */
export function isEmriQrMetni(b: IsEmriBilgileri, sinir = 400): string {
  const satir = new Map(isEmriSatirlari(b));
  const no = (b.isNo ?? '').trim();
  const satirlar = [`İŞ EMRİ · İş no ${no}`.trim(), `İş: ${b.isAdi}`];
  const ekle = (etiket: string, deger: string | undefined) => {
    if (deger !== undefined && deger.trim() !== '') satirlar.push(etiket + deger);
  };
  ekle('Müşteri: ', b.musteri);
  ekle('Referans: ', b.referans);
  ekle('Adet: ', satir.get('Adet'));
  ekle('Kesim: ', satir.get('Kesim ebadı'));
  ekle('Tabaka: ', satir.get('Tabaka'));
  ekle('Kâğıt: ', b.kagit);
  ekle('Makine: ', b.makine);
  ekle('Teslim: ', b.teslim);
  ekle('Firma: ', b.firma);
  const temiz = satirlar.filter((s) => s.trim() !== '');
  const kodlayici = new TextEncoder();
  while (temiz.length > 2 && kodlayici.encode(temiz.join('\n')).length > sinir) temiz.pop();
  return temiz.join('\n');
}

const METIN: RGB = rgb(0.08, 0.2, 0.29);
const IKINCIL: RGB = rgb(0.42, 0.48, 0.55);
const CIZGI: RGB = rgb(0.85, 0.88, 0.91);
const mm = (v: number) => v * MM_BASINA_NOKTA;

/** Greedy word wrap of each input line to the width. */
function sar(metin: string, yazi: PDFFont, boyut: number, genislik: number): string[] {
  const sonuc: string[] = [];
  for (const satir of metin.split(/\r?\n/)) {
    let simdiki = '';
    for (const kelime of satir.split(/\s+/).filter(Boolean)) {
      const aday = simdiki ? `${simdiki} ${kelime}` : kelime;
      if (simdiki && yazi.widthOfTextAtSize(aday, boyut) > genislik) {
        sonuc.push(simdiki);
        simdiki = kelime;
      } else simdiki = aday;
    }
    sonuc.push(simdiki);
  }
  return sonuc;
}

function barkodCiz(sayfa: PDFPage, cizim: BarkodCizimi, x: number, ustY: number, W: number, H: number): void {
  const y = barkodYerlesimi(cizim, W, H);
  for (const r of cizim.rects) {
    sayfa.drawRectangle({
      x: x + y.offX + (r.x - y.originX) * y.unitX,
      y: ustY - y.offY - (r.y - y.originY + r.h) * y.unitY,
      width: r.w * y.unitX,
      height: r.h * y.unitY,
      color: rgb(0, 0, 0),
    });
  }
}

function uzunTarih(t: Date): string {
  return new Intl.DateTimeFormat('tr-TR', { dateStyle: 'long', timeStyle: 'short' }).format(t);
}

/** The ticket's PDF bytes. */
export async function isEmriPdfi(b: IsEmriBilgileri, montaj?: Uint8Array | null): Promise<Uint8Array> {
  const belge = await PDFDocument.create();
  const { regular, bold } = await dejavuGom(belge);
  belge.setTitle(`İş emri · ${b.isAdi}`);
  belge.setCreator('VelmarQuin');
  belge.setCreationDate(b.tarih);
  belge.setModificationDate(b.tarih);
  const sayfa = belge.addPage([mm(210), mm(297)]);
  const W = sayfa.getWidth();
  const m = mm(14);
  let ust = sayfa.getHeight() - m;
  const yaz = (t: string, x: number, y: number, yazi: PDFFont, boyut: number, renk: RGB = METIN) =>
    sayfa.drawText(t, { x, y, font: yazi, size: boyut, color: renk });
  const sagaYaz = (t: string, sag: number, y: number, yazi: PDFFont, boyut: number, renk: RGB = METIN) =>
    yaz(t, sag - yazi.widthOfTextAtSize(t, boyut), y, yazi, boyut, renk);
  const tarih = uzunTarih(b.tarih);
  const firma = (b.firma ?? '').trim();

  yaz('İŞ EMRİ', m, ust - 18, bold, 20);
  const no = (b.isNo ?? '').trim();
  if (no) {
    yaz(`İş no ${no}`, m, ust - 38, bold, 13);
    if (firma) yaz(firma, m, ust - 54, bold, 10.5);
    yaz(tarih, m, ust - 67, regular, 9, IKINCIL);
    const ham = await barkodKutuphanesi();
    const qrSag = W - m;
    const qrSol = qrSag - mm(24);
    barkodCiz(sayfa, barkodUret('qrcode', isEmriQrMetni(b), ham), qrSol, ust, mm(24), mm(24));
    const rakamlar = isNoRakamlari(no);
    const bSag = qrSol - mm(7);
    const bSol = bSag - mm(44);
    const bUst = ust - 2;
    barkodCiz(sayfa, barkodUret('code128', rakamlar, ham), bSol, bUst, mm(44), mm(12));
    const bAlt = bUst - mm(12);
    const orta = (bSol + bSag) / 2;
    yaz(rakamlar, orta - bold.widthOfTextAtSize(rakamlar, 9) / 2, bAlt - 10, bold, 9);
    const ipucu = 'Okutunca iş programda açılır';
    yaz(ipucu, orta - regular.widthOfTextAtSize(ipucu, 7) / 2, bAlt - 20, regular, 7, IKINCIL);
    sagaYaz('Telefonla okut: iş bilgileri', qrSag, ust - mm(24) - 9, regular, 6.5, IKINCIL);
    ust -= mm(24) + 16;
  } else {
    if (firma) sagaYaz(firma, W - m, ust - 10, bold, 11);
    sagaYaz(tarih, W - m, ust - 24, regular, 9, IKINCIL);
    ust -= 34;
  }
  sayfa.drawLine({ start: { x: m, y: ust }, end: { x: W - m, y: ust }, thickness: 1, color: METIN });
  ust -= 18;
  yaz(b.isAdi, m, ust, bold, 13);
  ust -= 8;

  const satirlar: [string, string | undefined][] = [
    ['Müşteri', b.musteri],
    ['Referans', b.referans],
    ['Kâğıt', b.kagit],
    ['Makine', b.makine],
    ['Teslim', b.teslim],
    ...isEmriSatirlari(b),
    ['Notlar', b.notlar],
  ];
  const degerX = m + mm(40);
  const degerGenisligi = W - m - degerX;
  for (const [etiket, deger] of satirlar) {
    if (!deger || !deger.trim()) continue;
    ust -= 15;
    yaz(etiket, m, ust, bold, 9, IKINCIL);
    const parcalar = sar(deger, regular, 9.5, degerGenisligi);
    parcalar.forEach((p, i) => yaz(p, degerX, ust - 12.5 * i, regular, 9.5));
    ust -= 12.5 * (parcalar.length - 1);
    sayfa.drawLine({ start: { x: m, y: ust - 5 }, end: { x: W - m, y: ust - 5 }, thickness: 0.5, color: CIZGI });
  }

  const c = b.c;
  const adimlar = [
    'Baskı',
    'Kesim',
    ...(c.brosur || c.mode === 'crossfold' ? ['Katlama'] : []),
    ...(c.mode === 'booklet' ? ['Cilt'] : []),
    'Paketleme',
    'Teslim',
  ];
  const adimY = m + 34;
  const sutun = (W - 2 * m) / adimlar.length;
  adimlar.forEach((ad, i) => {
    const x = m + i * sutun;
    sayfa.drawRectangle({ x, y: adimY, width: 10, height: 10, borderWidth: 0.8, borderColor: METIN });
    yaz(ad, x + 15, adimY + 2, regular, 9.5);
    sayfa.drawLine({ start: { x, y: adimY - 14 }, end: { x: x + sutun - 10, y: adimY - 14 }, thickness: 0.5, color: CIZGI });
  });
  yaz('İmza / tarih', m, adimY - 24, regular, 7.5, IKINCIL);
  sagaYaz('VelmarQuin ile hazırlandı', W - m, adimY - 24, regular, 7.5, IKINCIL);

  if (montaj) {
    const alanUst = ust - 16 - 14;
    const alanAlt = adimY + 10 + 26;
    const yukseklik = alanUst - alanAlt;
    if (yukseklik > 60) {
      const kaynak = await PDFDocument.load(montaj);
      const [gomulu] = await belge.embedPdf(kaynak, [0]);
      const genislik = W - 2 * m;
      const olcek = Math.min(genislik / gomulu.width, yukseklik / gomulu.height);
      const w = gomulu.width * olcek;
      const h = gomulu.height * olcek;
      const x = m + (genislik - w) / 2;
      const y = alanAlt + (yukseklik - h) / 2;
      sayfa.drawPage(gomulu, { x, y, width: w, height: h });
      sayfa.drawRectangle({ x, y, width: w, height: h, borderWidth: 0.5, borderColor: CIZGI });
      yaz(`Montaj · 1. tabaka (ön yüz) · ölçek %${Math.round(olcek * 100)}`, m, ust - 16 - 2 - 8.5, bold, 8.5, IKINCIL);
    }
  }
  return pdfKaydet(belge, `is-emri|${b.isAdi}|${no}|${b.tarih.getTime()}`, false);
}
