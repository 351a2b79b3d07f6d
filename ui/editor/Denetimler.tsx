// Controls the inspector and the editor frame share: the layout-mode cards, the settings summary
// chips and the trim-size note.

import { BookOpen, Columns2, FileText, LayoutGrid, Square } from 'lucide-react';

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari, DuzenTuru } from '../imposition/duzenAyarlari';
import { ayarOzetiSatirlari, pdfEbadiNotu, type OzetSatiri } from './yardimcilar';

export const DUZEN_KARTLARI: readonly { mode: DuzenTuru; ad: string; baslik: string; Simge: typeof Square }[] = [
  { mode: 'none', ad: 'Yok', baslik: 'Sayfa düzenlemesi yok', Simge: FileText },
  { mode: 'single', ad: 'Tek', baslik: 'Sayfada tek', Simge: Square },
  { mode: 'multi', ad: 'Çok', baslik: 'Sayfada çok', Simge: LayoutGrid },
  { mode: 'booklet', ad: 'Kitapçık', baslik: 'Kitapçık', Simge: BookOpen },
  { mode: 'crossfold', ad: 'Fransız', baslik: 'Fransız katlaması', Simge: Columns2 },
];

export function DuzenTuruKartlari({ value, change }: { value: DuzenTuru; change: (mode: DuzenTuru) => void }) {
  return (
    <div className="mode-cards" role="group" aria-label="Düzen türü">
      {DUZEN_KARTLARI.map(({ mode, ad, baslik, Simge }) => (
        <button
          key={mode}
          type="button"
          className={value === mode ? 'mode-card on' : 'mode-card'}
          aria-pressed={value === mode}
          title={baslik}
          onClick={() => change(mode)}
        >
          <Simge size={18} aria-hidden="true" />
          <span>{ad}</span>
        </button>
      ))}
    </div>
  );
}

export function AyarOzeti({
  config,
  birim,
  git,
  kesimAdlari = [],
  opRozeti,
}: {
  config: DuzenAyarlari;
  birim: Birim;
  git: (kategori: OzetSatiri['kategori'], etiket: string) => void;
  kesimAdlari?: readonly string[];
  opRozeti?: { metin: string; uyari: boolean };
}) {
  return (
    <div className="settings-summary" aria-label="Ayar özeti">
      {ayarOzetiSatirlari(config, birim, kesimAdlari, opRozeti).map((s) => (
        <button
          key={s.etiket}
          type="button"
          className={s.uyari ? 'op-rozet-uyari' : undefined}
          title={`${s.baslik} — düzenlemek için tıkla`}
          onClick={() => git(s.kategori, s.etiket)}
        >
          {s.deger}
        </button>
      ))}
    </div>
  );
}

export function PdfEbadiNotu({
  kaynak,
  w,
  h,
  birim,
  match,
}: {
  kaynak: { width: number; height: number };
  w: number;
  h: number;
  birim: Birim;
  match: () => void;
}) {
  const m = pdfEbadiNotu(kaynak, w, h, birim);
  return (
    <div className="trim-origin" role="note">
      <strong>{m.baslik}</strong>
      <span>{m.satir}</span>
      {m.esitle && (
        <button type="button" className="link-button" onClick={match}>
          {m.esitle}
        </button>
      )}
    </div>
  );
}
