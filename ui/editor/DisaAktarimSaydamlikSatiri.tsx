// The export dialog's digital-press row: shown when the source has images with a transparent
// background (or transparency effects), with the switch that adds a 1-bit mask to such images so
// that a RIP ignoring transparency prints no box behind them.

import { saydamlikEfektiMetni, saydamResimMetni, saydamVarlikMetni } from '../preflight/saydamlikMetinleri';
import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import type { SaydamVarliklar } from './saydamVarliklar';

export const SAYDAM_UYUM_ACIK = 'Saydamlığı tanımayan RIP’ler için resimlere ek bir maske yazılır; ekranda, Acrobat’ta ve saydamlığı tanıyan RIP’te görüntü değişmez.';
export const SAYDAM_UYUM_KAPALI = 'Saydamlığı tanımayan RIP’te (eski PostScript yolu) resmin görünmeyen arka planı kutu gibi basılabilir.';

export interface DisaAktarimSaydamlikSatiriOzellikleri {
  /** The transparency report over the job's pages, or null while it runs or when it failed. */
  rapor: SaydamlikRaporu | null;
  /** Preference `saydamUyum`. */
  acik: boolean;
  onAcik(deger: boolean): void;
  /** The job's transparent variable-data images and eye-mark files, when the asset test found some. */
  varliklar?: SaydamVarliklar | null;
  /** A sticker job counts its pictures, not pages. */
  sticker?: boolean;
}

export function DisaAktarimSaydamlikSatiri({ rapor, acik, onAcik, varliklar, sticker }: DisaAktarimSaydamlikSatiriOzellikleri) {
  const varlik = varliklar ? saydamVarlikMetni(varliklar) : '';
  if (!rapor && !varlik) return null;
  const resim = [rapor ? saydamResimMetni(rapor, sticker ? 'resim' : 'sayfa') : '', varlik].filter(Boolean).join(' ');
  const efekt = rapor ? saydamlikEfektiMetni(rapor) : '';
  if (resim) {
    return (
      <div className="disa-saydam">
        <label className="disa-kutu">
          <input type="checkbox" checked={acik} onChange={(e) => onAcik(e.target.checked)} />
          <span>
            <strong>Dijital baskı uyumu</strong> — saydam resimlerin arkası kutu çıkmasın
          </span>
        </label>
        <p className="hint">
          {resim} {acik ? SAYDAM_UYUM_ACIK : SAYDAM_UYUM_KAPALI}
          {efekt ? ` ${efekt} Bunlar bu seçenekle düzelmez; saydamlığı tanımayan RIP’te farklı basılabilir.` : ''}
        </p>
      </div>
    );
  }
  if (efekt) return <p className="hint disa-saydam">{efekt} Program bunları düzeltmez; saydamlığı tanımayan RIP’te farklı basılabilir.</p>;
  return null;
}
