// The one validation every layout change passes: value sets and ranges of a `DuzenAyarlari`
// record, answered as Turkish sentences in a fixed order. Whether the layout fits its sheet is a
// separate question. The record may come from anywhere (an old job, a hand-edited layout file), so
// every field is read defensively: an odd value becomes a message, never an exception.

import { duzSayiMetni, formatInUnit, UNIT_LABELS, type Birim } from './birimler';
import {
  DUZEN_TURLERI,
  eyeMarkGecerliMi,
  FORMA_BOYUTLARI,
  KAYNAK_KUTULARI,
  MONTAJ_TURLERI,
  OTO_TASMA_DEGERLERI,
  SASKIN_TURLERI,
  SERIT_KENARLARI,
} from './duzenAyarlari';
import { nesneMi, sonluMu } from './metinKurallari';

/** The largest sheet or page side, mm. */
export const EN_BUYUK_OLCU = 2000;

function icinde(liste: readonly unknown[], v: unknown): boolean {
  return liste.includes(v);
}

/** "Tabaka ve sayfa ölçüleri 0–2000 mm arasında olmalı." in the display unit. */
export function olcuAraligiMesaji(birim: Birim): string {
  return (
    'Tabaka ve sayfa ölçüleri 0–' +
    formatInUnit(EN_BUYUK_OLCU, birim, duzSayiMetni) +
    ' ' +
    UNIT_LABELS[birim] +
    ' arasında olmalı.'
  );
}

/**
 * Checks a layout record and answers its problems as sentences, each once, in the order of first
 * occurrence; empty means valid. `birim` is the display unit the size message is written in.
 */
export function validateLayoutConfig(config: unknown, birim: Birim): string[] {
  const c: Record<string, unknown> = nesneMi(config) ? config : {};
  const mesajlar: string[] = [];
  const ekle = (m: string) => {
    if (!mesajlar.includes(m)) mesajlar.push(m);
  };

  if (c.eyeMarks !== undefined && c.eyeMarks !== null) {
    if (!Array.isArray(c.eyeMarks) || !c.eyeMarks.every(eyeMarkGecerliMi)) {
      ekle('Eye mark görseli veya ölçüsü geçersiz.');
    }
  }

  if (c.strip) {
    const bozuk =
      !icinde(SERIT_KENARLARI, c.stripEdge) ||
      (c.stripLength !== undefined && c.stripLength !== 'long' && c.stripLength !== 'short') ||
      (c.stripAlign !== undefined && !icinde(['start', 'center', 'end'], c.stripAlign)) ||
      !sonluMu(c.stripMargin) ||
      !sonluMu(c.stripX) ||
      !sonluMu(c.stripY) ||
      c.stripMargin < 0;
    if (bozuk) ekle('CMYK şeridi konumu geçersiz.');
  }

  for (const [alan, ad] of [
    ['fixedFront', 'Sabit ön yüz'],
    ['fixedBack', 'Sabit arka yüz'],
  ] as const) {
    const v = c[alan];
    if (v !== undefined && !(Number.isInteger(v) && (v as number) >= 0)) {
      ekle(ad + ' sayfası geçersiz: tam sayı olmalı (0 = kapalı).');
    }
  }

  if (!icinde(DUZEN_TURLERI, c.mode)) ekle('Geçersiz düzen türü.');
  if (!icinde(MONTAJ_TURLERI, c.pattern)) ekle('Geçersiz montaj türü.');

  for (const alan of ['gx', 'gy', 'bleed', 'margin', 'markLength', 'markOffset', 'cropLeft', 'cropRight', 'cropTop', 'cropBottom', 'creep']) {
    const v = c[alan];
    if (!sonluMu(v) || v < 0 || v > EN_BUYUK_OLCU) ekle('Boşluk ve taşma ölçüleri geçersiz.');
  }

  if (!icinde(FORMA_BOYUTLARI, c.signature)) ekle('Geçersiz forma boyutu.');
  if (!icinde(KAYNAK_KUTULARI, c.crop)) ekle('Geçersiz kırpma kutusu.');
  if (c.otoTasma !== undefined && !icinde(OTO_TASMA_DEGERLERI, c.otoTasma)) ekle('Otomatik taşma ayarı geçersiz.');
  if (c.etiketIsi !== undefined && typeof c.etiketIsi !== 'boolean') ekle('Etiket işi ayarı geçersiz.');
  if (c.saskin !== undefined && !icinde(SASKIN_TURLERI, c.saskin)) ekle('Şaşırtmalı dizilim ayarı geçersiz.');

  // The automatic die line; a cut setting or die line that is not an object has none to check.
  const otomatik = nesneMi(c.kesim) && nesneMi(c.kesim.otomatik) ? c.kesim.otomatik : undefined;
  if (otomatik) {
    const { kose, sekil, bicak, tamPay } = otomatik;
    if (kose !== undefined && !(sonluMu(kose) && kose >= 0 && kose <= 50)) {
      ekle('Bıçak izinin köşe yuvarlaklığı 0–50 mm olmalı.');
    }
    if (sekil !== undefined && sekil !== 'dikdortgen' && sekil !== 'oval') ekle('Bıçak izinin şekli geçersiz.');
    if (bicak !== undefined && !icinde(['yarim', 'tam', 'yarimTam'], bicak)) ekle('Bıçak izinin kesim türü geçersiz.');
    if (tamPay !== undefined && !(sonluMu(tamPay) && tamPay >= 0.5 && tamPay <= 10)) {
      ekle('Arka kâğıt payı 0,5–10 mm olmalı.');
    }
  }

  if (!sonluMu(c.scalePercent) || c.scalePercent <= 0) ekle('Ölçek sıfırdan büyük olmalı.');

  for (const alan of ['sw', 'sh', 'w', 'h']) {
    const v = c[alan];
    if (!sonluMu(v) || v <= 0 || v > EN_BUYUK_OLCU) ekle(olcuAraligiMesaji(birim));
  }

  for (const alan of ['rows', 'cols']) {
    const v = c[alan];
    if (!Number.isInteger(v) || (v as number) < 1 || (v as number) > 100) {
      ekle('Satır ve sütun sayısı 1–100 arasında olmalı.');
    }
  }

  const ic = c.contentInset === undefined ? 0 : c.contentInset;
  if (!sonluMu(ic) || ic < 0) {
    ekle('İçerik kenar boşluğu eksi olamaz.');
  } else {
    // An art size of 0 (or none at all) means the trim size.
    const enSanat = sonluMu(c.artW) && c.artW !== 0 ? c.artW : c.w;
    const boySanat = sonluMu(c.artH) && c.artH !== 0 ? c.artH : c.h;
    const kisa = Math.min(sonluMu(enSanat) ? enSanat : NaN, sonluMu(boySanat) ? boySanat : NaN);
    if (2 * ic >= kisa) ekle('İçerik kenar boşluğu sayfanın yarısından küçük olmalı.');
  }

  if (c.splitEvery !== undefined && c.splitEvery !== 0 && !(Number.isInteger(c.splitEvery) && (c.splitEvery as number) >= 1)) {
    ekle('Bölme aralığı en az 1 tabaka olmalı.');
  }

  // An order that is not a list holds no page either.
  if (!Array.isArray(c.order) || c.order.length === 0) ekle('İşte en az bir sayfa bulunmalı.');

  return mesajlar;
}
