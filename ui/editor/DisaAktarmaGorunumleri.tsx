// What the user sees of a print export besides its dialog: the export button with its progress
// while a run is busy, the notes dialog after a save with warnings, and the failure dialog.

import { FileDown } from 'lucide-react';
import { useSyncExternalStore } from 'react';

import { KISAYOLLAR, kisayolluBaslik } from '../shell/klavye';
import type { IlerlemeDeposu } from './disaAktarmaIlerlemesi';

export const DISA_AKTAR = 'PDF dışa aktar';

/** The progress inside the busy export button: the store's text, else the phase, and a bar. */
export function DisaAktarmaIlerlemesi({ depo, asama }: { depo: IlerlemeDeposu; asama: string | null }) {
  const deger = useSyncExternalStore(depo.abone, depo.al, depo.al);
  const yuzde = Math.round(100 * Math.min(1, Math.max(0, deger?.oran ?? 0)));
  return (
    <span className="disa-ilerleme">
      <span className="dugme-yazi">{deger?.yazi || asama || 'Hazırlanıyor…'}</span>
      <span
        className="disa-cubuk"
        role="progressbar"
        aria-label="Dışa aktarma ilerlemesi"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={yuzde}
      >
        <span style={{ width: `${yuzde}%` }} />
      </span>
    </span>
  );
}

/** The editor's export button: opens the dialog; while a run is busy it shows the run's progress. */
export function DisaAktarDugmesi({
  mesgul,
  asama,
  depo,
  onizlemeHatasi,
  onClick,
}: {
  mesgul: boolean;
  asama: string | null;
  depo: IlerlemeDeposu;
  onizlemeHatasi?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className="primary disa-dugme"
      title={mesgul && asama ? asama : kisayolluBaslik(DISA_AKTAR, KISAYOLLAR.disaAktar)}
      disabled={mesgul || onizlemeHatasi === true}
      aria-busy={mesgul || undefined}
      onClick={onClick}
    >
      {mesgul ? (
        <DisaAktarmaIlerlemesi depo={depo} asama={asama} />
      ) : (
        <>
          <FileDown size={16} aria-hidden="true" /> {DISA_AKTAR}
        </>
      )}
    </button>
  );
}

export function KayitNotlariPenceresi({ notlar, onKapat }: { notlar: readonly string[]; onKapat: () => void }) {
  return (
    <div className="onay-perde" role="dialog" aria-modal="true" aria-label="Kayıt notları">
      <div className="onay-kutu disa-notlar">
        <strong>PDF kaydedildi · dikkat</strong>
        <ul>
          {notlar.map((n, i) => (
            <li key={i}>{n}</li>
          ))}
        </ul>
        <p className="hint">Dosya üretildi; bu notlar işi durdurmadı ama baskıda fark edilebilir, gerekirse ayarı düzeltip yeniden aktar.</p>
        <div className="onay-dugmeler">
          <button type="button" className="primary" data-kapat autoFocus onClick={onKapat}>
            Tamam
          </button>
        </div>
      </div>
    </div>
  );
}

/** The failure dialog's hint when saving what was produced failed: the layout is not at fault. */
export const KAYDETME_IPUCU = 'Düzende değişiklik gerekmez: kaydetmedeki sorunu giderip yeniden aktar.';

export function DisaAktarmaHatasiPenceresi({ metin, kaydetme = false, onKapat }: { metin: string; kaydetme?: boolean; onKapat: () => void }) {
  return (
    <div className="onay-perde" role="dialog" aria-modal="true" aria-label="Dışa aktarma başarısız">
      <div className="onay-kutu disa-hata">
        <strong>PDF üretilemedi</strong>
        <p>{metin}</p>
        <p className="hint">
          {kaydetme ? KAYDETME_IPUCU : 'Sebebi giderip yeniden dene: ayarı sağ panelden düzelt ya da Ctrl+Z ile son değişikliği geri al.'}
        </p>
        <div className="onay-dugmeler">
          <button type="button" className="primary" data-kapat autoFocus onClick={onKapat}>
            Tamam
          </button>
        </div>
      </div>
    </div>
  );
}
