// Small pieces of the pages panel: the "Hepsine" box that gives every design one quantity, the
// delete confirmation, and the footer's quantity summary with the expand and repeat buttons.

import { useState } from 'react';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { isPairedDuplex, quantityTotals, vdpKayitSayisi, vdpPrintCounts, vdpRowsAndCards } from '../imposition/miktar';
import { hasMixedPageSizes } from '../imposition/sayfaGeometrisi';
import { layoutBlock } from '../imposition/blok';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { adetKadarCogaltmaDurumu, hepsineMetniOku, listeyeAcilacak, ortakAdet } from './sayfaIslemleri';

const sayi = new Intl.NumberFormat('tr-TR');

/** "Hepsine": typing edits a text; Enter or leaving applies it, Escape cancels. */
export function HepsineAdetKutusu({ c, onUygula }: { c: DuzenAyarlari; onUygula: (v: number) => void }) {
  const ortak = ortakAdet(c);
  const [metin, setMetin] = useState<string | null>(null);
  const uygula = () => {
    if (metin === null) return;
    const v = hepsineMetniOku(metin);
    setMetin(null);
    if (Number.isFinite(v)) onUygula(v);
  };
  return (
    <label className="hepsine-adet" title="Bütün tasarımlara aynı adet: yaz, Enter'a bas. Geri al tek adımda geri alır.">
      <span>Hepsine</span>
      <input
        type="text"
        inputMode="numeric"
        aria-label="Hepsine"
        value={metin ?? (ortak === null ? '—' : String(ortak))}
        onFocus={(e) => e.currentTarget.select()}
        onChange={(e) => setMetin(e.currentTarget.value)}
        onBlur={uygula}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            uygula();
          } else if (e.key === 'Escape') {
            e.stopPropagation();
            setMetin(null);
          }
        }}
      />
      <span>adet</span>
    </label>
  );
}

/** The modal that confirms a deletion of entries (whole cards in card-pair mode). */
export function SilmeOnayi({ c, girdiler, onVazgec, onSil }: { c: DuzenAyarlari; girdiler: readonly number[]; onVazgec: () => void; onSil: () => void }) {
  const kart = isPairedDuplex(c);
  const n = kart ? new Set(girdiler.map((i) => Math.floor(i / 2))).size : girdiler.length;
  const baslik = kart ? (n > 1 ? `${n} kart (ön + arka) silinsin mi?` : 'Bu kart (ön + arka) silinsin mi?') : n > 1 ? `${n} sayfa silinsin mi?` : 'Bu sayfa silinsin mi?';
  const metin = kart
    ? `İşte ${Math.ceil(c.order.length / 2)} kart var; ${n} tanesi ön ve arka yüzüyle çıkarılacak. Geri almak için Ctrl+Z.`
    : `İşte ${c.order.length} sayfa var; ${n} tanesi çıkarılacak. Geri almak için Ctrl+Z.`;
  return (
    <div
      className="modal-shade"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onVazgec();
      }}
    >
      <section className="import-dialog" role="dialog" aria-modal="true" aria-label="Silmeyi onayla">
        <h2>{baslik}</h2>
        <p>{metin}</p>
        <div className="onay-dugmeler">
          <button type="button" onClick={onVazgec}>
            Vazgeç
          </button>
          <button
            type="button"
            className="primary"
            autoFocus
            onKeyDown={(e) => {
              if (e.key === 'Escape') onVazgec();
            }}
            onClick={onSil}
          >
            Sil
          </button>
        </div>
      </section>
    </div>
  );
}

/** Cells of one sheet: 1 without a layout, the fullest face for mixed sizes, else the block. */
function tabakaBasinaGoz(c: DuzenAyarlari, yuzler: readonly TabakaYuzu[]): number {
  if (c.mode === 'none') return 1;
  if (hasMixedPageSizes(c)) return Math.max(0, ...yuzler.map((y) => y.cells.filter((g) => g.page !== null).length));
  const b = layoutBlock(c);
  return b.cols * b.rows;
}

/** The footer's summary of quantities, with "Adedi listeye aç" under it. */
export function AdetOzeti({ c, yuzler, onListeyeAc }: { c: DuzenAyarlari; yuzler: readonly TabakaYuzu[]; onListeyeAc: () => void }) {
  if (!c.quantities || Object.keys(c.quantities).length === 0) return null;
  const { istenen, basilan } = quantityTotals(c, yuzler);
  const s = c.duplex ? Math.ceil(yuzler.length / 2) : yuzler.length;
  let metin = `Toplam ${sayi.format(istenen)} adet${isPairedDuplex(c) ? ' (ön + arka)' : ''} · ${sayi.format(s)} tabaka`;
  if (c.mode !== 'none') {
    const fazla = c.mode === 'multi' && basilan > istenen ? `, tabakalar dolunca ${sayi.format(basilan)} basılır` : '';
    metin += ` (tabakada ${tabakaBasinaGoz(c, yuzler)} göz${fazla})`;
  }
  const acilacak = listeyeAcilacak(c);
  return (
    <div className="adet-ozeti">
      <span>{metin}</span>
      {acilacak && (
        <button type="button" title="Adedi tek tek sayfa olarak listeye aç; sonra Shift ile aralık seçip silebilirsin" onClick={onListeyeAc}>
          {`Adedi listeye aç (${acilacak.length} sayfa)`}
        </button>
      )}
    </div>
  );
}

/** The variable-data notes and the "Adet kadar çoğalt" button. */
export function VeriNotlari({ c, secili, onCogalt }: { c: DuzenAyarlari; secili: number; onCogalt: (adet: number) => void }) {
  if (!c.vdp?.enabled) return null;
  const sayim = vdpPrintCounts(c);
  const satirKart = vdpRowsAndCards(c);
  const adet = vdpKayitSayisi(c.vdp.data, c.vdp.copies);
  const satir = satirKart?.satir ?? 0;
  const d = adetKadarCogaltmaDurumu(c, secili, adet, satir);
  return (
    <div className="veri-notlari">
      {sayim && sayim.printed < sayim.records && (
        <p className="hint">{`${sayi.format(sayim.records)} kayıttan ${sayi.format(sayim.printed)} tanesi basılacak; ${sayi.format(sayim.records - sayim.printed)} kayıt dışarıda kalıyor.`}</p>
      )}
      {satirKart && satirKart.satir > 0 && satirKart.kart > satirKart.satir && (
        <p className="hint">{`Adet (${sayi.format(satirKart.kart)}) kayıt sayısından (${sayi.format(satirKart.satir)}) fazla: kayıtlar baştan tekrar basılır, aynı veri birden çok kartta çıkar.`}</p>
      )}
      {d.tur === 'ipucu' && (
        <p className="hint">
          {`${sayi.format(d.kayit)} kayıt var, adet 1. Çoğaltmak için Veri panelindeki `}
          <strong>Adet</strong>
          {' kutusunu yükselt.'}
        </p>
      )}
      {d.tur === 'tek' && <p className="hint">{d.metin}</p>}
      {d.tur === 'dugme' && (
        <button type="button" title={d.ipucu} onClick={() => onCogalt(d.adet)}>
          {`Adet kadar çoğalt (${d.adet})`}
        </button>
      )}
    </div>
  );
}
