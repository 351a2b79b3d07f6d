// The jobs home: the navigation column with the add button and the adding progress, and the job
// list beside it.

import { BookMarked, LayoutGrid, Ruler, Settings2, Tags, Upload, type LucideIcon } from 'lucide-react';
import { useState } from 'react';

import type { EklemeIlerlemesi } from '../editor/kaynakKaydi';
import { AyarlarSayfasi, type AyarlarSayfasiOzellikleri } from './AyarlarSayfasi';
import { IsListesi, type IsListesiOzellikleri } from './IsListesi';
import { KagitKutuphanesi, SablonKutuphanesi } from './Kutuphaneler';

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

export type AnaEkranBolumu = 'jobs' | 'templates' | 'papers' | 'settings';

/** The sections of the home's navigation, each with its icon and the line under its title. */
export const ANA_EKRAN_BOLUMLERI: readonly { id: AnaEkranBolumu; ad: string; simge: LucideIcon; aciklama?: string }[] = [
  { id: 'jobs', ad: 'İşler', simge: LayoutGrid },
  {
    id: 'templates',
    ad: 'Düzen şablonları',
    simge: BookMarked,
    aciklama: 'Kayıtlı düzenleri aç, ölçülerini düzenle, yeniden adlandır ya da sil; açık işler değişmez.',
  },
  { id: 'papers', ad: 'Kâğıt ebatları', simge: Ruler, aciklama: 'Kendi tabaka ebatlarını ekle; A · B · SRA ebatları listede hazır.' },
  { id: 'settings', ad: 'Ayarlar', simge: Settings2, aciklama: 'Yeni düzen varsayılanları, yedek, temizlik ve uygulama bilgisi.' },
];

export interface IslerEkraniOzellikleri extends IsListesiOzellikleri {
  ekleme: EklemeIlerlemesi | null;
  /** What the settings pane needs of the shell besides the jobs. */
  ayarlar: Omit<AyarlarSayfasiOzellikleri, 'jobs' | 'openTabs'>;
}

export function IslerEkrani(p: IslerEkraniOzellikleri) {
  const kapali = !p.ready || !!p.busy;
  // Not stored: the home opens on the jobs.
  const [bolum, setBolum] = useState<AnaEkranBolumu>('jobs');
  const secilen = ANA_EKRAN_BOLUMLERI.find((b) => b.id === bolum)!;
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
        {ANA_EKRAN_BOLUMLERI.map((b) => (
          <button key={b.id} type="button" className={b.id === bolum ? 'on' : undefined} aria-current={b.id === bolum ? 'page' : undefined} onClick={() => setBolum(b.id)}>
            <b.simge size={16} /> {b.ad}
          </button>
        ))}
      </nav>
      <main className="home-pane">
        {bolum === 'jobs' ? (
          <IsListesi {...p} />
        ) : (
          <>
            <header className="pane-head">
              <h1>{secilen.ad}</h1>
              {secilen.aciklama ? <p className="muted">{secilen.aciklama}</p> : null}
            </header>
            <div className="pane-body">
              {bolum === 'templates' ? (
                <SablonKutuphanesi islereGit={() => setBolum('jobs')} />
              ) : bolum === 'papers' ? (
                <KagitKutuphanesi />
              ) : (
                <AyarlarSayfasi jobs={p.jobs} openTabs={p.openTabs} {...p.ayarlar} />
              )}
            </div>
          </>
        )}
      </main>
    </div>
  );
}
