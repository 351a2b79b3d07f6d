// The sentences of the transparency findings, and the report adapted to a job's page order.

import type { SaydamlikRaporu } from './saydamlikTaramasi';

const tr = (n: number) => n.toLocaleString('tr-TR');

/** The first six numbers joined by ", ", with "…" after them when there are more. */
function sayfaListesi(sayfalar: readonly number[]): string {
  const ilk = sayfalar.slice(0, 6).map(tr).join(', ');
  return sayfalar.length > 6 ? ilk + '…' : ilk;
}

/** The first three names joined by ", ", followed by ", …" when there are more. */
function adListesi(adlar: readonly string[]): string {
  const ilk = adlar.slice(0, 3).join(', ');
  return adlar.length > 3 ? ilk + ', …' : ilk;
}

export function okunamayanMaskeUyarisi(n: number): string {
  if (!(n > 0)) return '';
  return (
    tr(n) +
    " saydam resmin maskesi okunamadı (çok büyük ya da desteklenmeyen sıkıştırma); bu resimlere dijital baskı uyumu uygulanamadı. Saydamlığı tanımayan RIP'te arkaları kutu çıkabilir: baskıdan önce RIP'in önizlemesinde ya da bir provada kontrol et."
  );
}

export function saydamResimMetni(rapor: SaydamlikRaporu, birim: 'sayfa' | 'resim'): string {
  const sayfalar = rapor.sayfalar.filter((s) => s.resim > 0).map((s) => s.sayfa);
  if (sayfalar.length === 0) return '';
  if (birim === 'resim') return `${tr(sayfalar.length)} resimde saydam arka plan var (resim ${sayfaListesi(sayfalar)}).`;
  return `${tr(sayfalar.length)} sayfada saydam arka planlı resim var (sayfa ${sayfaListesi(sayfalar)}).`;
}

export function saydamVarlikMetni(varliklar: { vdp: readonly string[]; isaret: readonly string[] }): string {
  const parcalar: string[] = [];
  if (varliklar.vdp.length > 0)
    parcalar.push(`Değişken veri görsellerinde saydam arka plan var (${adListesi(varliklar.vdp)}).`);
  if (varliklar.isaret.length > 0) parcalar.push(`Eye mark görselinde saydam arka plan var (${adListesi(varliklar.isaret)}).`);
  return parcalar.join(' ');
}

export function saydamlikEfektiMetni(rapor: SaydamlikRaporu): string {
  const sayfalar = rapor.sayfalar.filter((s) => s.efekt > 0);
  if (sayfalar.length === 0) return '';
  const nedenler = new Set(sayfalar.flatMap((s) => s.nesneler.map((n) => n.neden)));
  const turler = [
    nedenler.has('opaklik') ? 'opaklık' : '',
    nedenler.has('yumusak-maske') ? 'geçişli saydamlık / gölge' : '',
    nedenler.has('karisim') ? 'karışım kipi (Çarp vb.)' : '',
  ].filter(Boolean);
  const tur = turler.length > 0 ? ` (${turler.join(', ')})` : '';
  return `${tr(sayfalar.length)} sayfada saydamlık efekti var${tur}: sayfa ${sayfaListesi(sayfalar.map((s) => s.sayfa))}.`;
}

/**
 * The report over the job's page order (source page numbers, null for blanks): only the pages in
 * the order, each renumbered by its first position there, sorted by that number.
 */
export function saydamlikRaporunuSirayaUyarla(
  rapor: SaydamlikRaporu,
  sira: readonly (number | null)[],
): SaydamlikRaporu {
  const ilkKonum = new Map<number, number>();
  sira.forEach((s, i) => {
    if (s !== null && !ilkKonum.has(s)) ilkKonum.set(s, i + 1);
  });
  const sayfalar = rapor.sayfalar
    .filter((s) => ilkKonum.has(s.sayfa))
    .map((s) => ({ ...s, sayfa: ilkKonum.get(s.sayfa) as number }))
    .sort((a, b) => a.sayfa - b.sayfa);
  return {
    ...rapor,
    sayfalar,
    resim: sayfalar.reduce((t, s) => t + s.resim, 0),
    efekt: sayfalar.reduce((t, s) => t + s.efekt, 0),
  };
}
