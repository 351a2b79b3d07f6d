// The jobs home: the navigation column with the add button and the adding progress, and the job
// list beside it.

import { LayoutGrid, Tags, Upload } from 'lucide-react';

import type { EklemeIlerlemesi } from '../editor/kaynakKaydi';
import { IsListesi, type IsListesiOzellikleri } from './IsListesi';

const ASAMALAR: Record<string, string> = {
  kaydediliyor: 'kaydediliyor',
  okunuyor: 'okunuyor',
  kopyalaniyor: 'kopyalanıyor',
  birlestiriliyor: 'birleştiriliyor',
};

const MB = 1024 * 1024;

/** Percent done of an adding run, 0..100 (0 when the total is unknown). */
export function eklemeYuzdesi(e: Pick<EklemeIlerlemesi, 'bitenBayt' | 'toplamBayt'>): number {
  if (!(e.toplamBayt > 0)) return 0;
  return Math.max(0, Math.min(100, Math.floor((100 * e.bitenBayt) / e.toplamBayt)));
}

/** "3,2 / 8,0 MB" below 10 MiB, "120 / 900 MB" above. */
export function eklemeMiktari(e: Pick<EklemeIlerlemesi, 'bitenBayt' | 'toplamBayt'>): string {
  const hane = e.toplamBayt < 10 * MB ? 1 : 0;
  const yaz = (b: number) => (b / MB).toFixed(hane).replace('.', ',');
  return `${yaz(Math.min(e.bitenBayt, e.toplamBayt))} / ${yaz(e.toplamBayt)} MB`;
}

export function EklemeIlerlemesiGostergesi({ e, buyuk = false }: { e: EklemeIlerlemesi; buyuk?: boolean }) {
  const p = eklemeYuzdesi(e);
  const miktar = eklemeMiktari(e);
  const baslik = `${e.adet > 1 ? `${e.sira} / ${e.adet} ` : ''}${e.ad} ${ASAMALAR[e.asama] ?? e.asama}…`;
  return (
    <div className={`ekleme-ilerleme${buyuk ? ' buyuk' : ''}`}>
      <div className="ekleme-baslik" title={baslik}>
        {baslik}
      </div>
      <div className="ekleme-cubuk" role="progressbar" aria-valuenow={p} aria-valuemin={0} aria-valuemax={100} aria-valuetext={`%${p}, ${miktar}`}>
        <span style={{ width: `${p}%` }} />
      </div>
      <div className="ekleme-alt">
        <span>%{p}</span>
        <span>{miktar}</span>
      </div>
    </div>
  );
}

export interface IslerEkraniOzellikleri extends IsListesiOzellikleri {
  ekleme: EklemeIlerlemesi | null;
}

export function IslerEkrani(p: IslerEkraniOzellikleri) {
  const kapali = !p.ready || !!p.busy;
  return (
    <div className="home">
      <nav className="home-nav" aria-label="Ana ekran">
        <div className="home-ekle">
          <button type="button" className="primary home-add" disabled={kapali} onClick={p.onAdd}>
            <Upload size={16} /> İş ekle
          </button>
          {p.onYeniEtiketIsi ? (
            <button type="button" className="home-add-etiket" disabled={kapali} onClick={p.onYeniEtiketIsi}>
              <Tags size={16} /> Yeni etiket işi
            </button>
          ) : null}
          {p.ekleme ? (
            <EklemeIlerlemesiGostergesi e={p.ekleme} />
          ) : (
            <p className="muted small" title="PDF, PNG, JPEG ya da TIFF seç ya da pencerenin herhangi bir yerine bırak. Resimler de normal iş olur (her resim bir sayfa).">
              {p.busy || 'ya da PDF / resimleri pencereye sürükle'}
            </p>
          )}
        </div>
        <button type="button" className="on" aria-current="page">
          <LayoutGrid size={16} /> İşler
        </button>
      </nav>
      <main className="home-pane">
        <IsListesi {...p} />
      </main>
    </div>
  );
}
