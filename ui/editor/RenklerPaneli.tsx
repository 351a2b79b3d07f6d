// The "Renkler" panel under the top bar: the job's approximate CMYK coverage and the spot inks it
// needs, as the editor measured them when the panel opened.

import { kaplamaSeviyesi } from '../onizleme/onizlemeKurallari';
import type { RenkDurumu } from './renkOlcumu';

const CUBUKLAR = [
  { ad: 'C', alan: 'c', renk: '#00a9cf' },
  { ad: 'M', alan: 'm', renk: '#d72b87' },
  { ad: 'Y', alan: 'y', renk: '#f5d91a' },
  { ad: 'K', alan: 'k', renk: '#242831' },
] as const;

const tr = (n: number) => n.toLocaleString('tr-TR');
const yuzde = (n: number) => `%${n.toLocaleString('tr-TR', { maximumFractionDigits: 1 })}`;

export function RenklerPaneli({ durum, onKapat }: { durum: RenkDurumu; onKapat: () => void }) {
  return (
    <section className="renk-panel" aria-label="Renkler">
      <header>
        <h2>Mürekkep ve spot renkler</h2>
        <button type="button" aria-label="Kapat" title="Kapat" onClick={onKapat}>
          ×
        </button>
      </header>
      {(durum.durum === 'yok' || durum.durum === 'hesaplaniyor') && (
        <p role="status">
          Ölçülüyor…{durum.durum === 'hesaplaniyor' && durum.toplam > 0 ? ` ${tr(durum.biten)} / ${tr(durum.toplam)} sayfa` : ''}
        </p>
      )}
      {durum.durum === 'hata' && <p role="alert">{durum.metin}</p>}
      {durum.durum === 'hazir' && (
        <>
          <div className="renk-bolum">
            <h3>CMYK doluluk</h3>
            <div className="kaplama">
              {CUBUKLAR.map((c) => {
                const v = durum.kaplama[c.alan];
                return (
                  <div key={c.ad} className="kaplama-satir" data-murekkep={c.ad}>
                    <span className="kaplama-ad">{c.ad}</span>
                    <span className="kaplama-cubuk">
                      <span style={{ width: `${Math.max(0, Math.min(100, v))}%`, background: c.renk }} />
                    </span>
                    <span className="kaplama-sayi">{yuzde(v)}</span>
                  </div>
                );
              })}
            </div>
            <p className="kaplama-toplam">
              Toplam {yuzde(durum.kaplama.total)} · {kaplamaSeviyesi(durum.kaplama.total).metin}
            </p>
            <p className="hint">Yaklaşık değer: sayfa ekrana çizilip mürekkebe geri çevrilir. İşin kendi CMYK ayrımını okumaz, prova yerine geçmez.</p>
          </div>
          <div className="renk-bolum">
            <h3>Spot (Pantone) renkler</h3>
            {durum.spotlar.length > 0 ? (
              <>
                <ul className="spot-liste">
                  {durum.spotlar.map((s) => (
                    <li key={s}>{s}</li>
                  ))}
                </ul>
                <p>Bu iş dört renge ek olarak {tr(durum.spotlar.length)} ayrı mürekkep istiyor; her biri ayrı kalıp demek.</p>
              </>
            ) : (
              <p>Spot renk bulunamadı; iş yalnız CMYK.</p>
            )}
          </div>
        </>
      )}
    </section>
  );
}
