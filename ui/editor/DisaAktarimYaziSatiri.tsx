// The export dialog's font row: the fonts the source uses without embedding them, where a file for
// them was found (the program's library, this computer, a file chosen for the job) with the switch
// that embeds them, and the fonts no file was found for, each with a button to pick the customer's file.

import { bulunanYaziTipleriOzeti, yaziTipiGommeAciklamasi, type YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import { GomulemeyenYaziTipleri } from '../preflight/GomulemeyenYaziTipleri';

export const YAZI_GOMULMEZSE = 'Gömülmezse matbaada başka yazı tipiyle basılabilir, Türkçe harfler kayabilir.';

export interface DisaAktarimYaziSatiriOzellikleri {
  /** The font scan narrowed to the job's pages, or null while it runs or when it failed. */
  tarama: YaziTaramasi | null;
  /** Preference `yaziTipiGom`. */
  acik: boolean;
  onAcik(deger: boolean): void;
  /** This job's last message about a chosen font file. */
  not?: string | null;
  /** A chosen file is being tested (the scan with it runs). */
  bekliyor?: boolean;
  onSec(yaziAdi: string, dosya: File): void;
}

export function DisaAktarimYaziSatiri(p: DisaAktarimYaziSatiriOzellikleri) {
  const t = p.tarama;
  const liste = <GomulemeyenYaziTipleri oneri={t} onSec={p.onSec} not={p.not ?? null} bekliyor={!!p.bekliyor} />;
  if (t && t.bulunan.length > 0) {
    return (
      <div className="disa-yazi">
        <label className="disa-kutu">
          <input type="checkbox" checked={p.acik} onChange={(e) => p.onAcik(e.target.checked)} />
          <span>
            <strong>Gömülmemiş yazı tiplerini göm</strong> ({bulunanYaziTipleriOzeti(t)})
          </span>
        </label>
        <p className="hint">{p.acik ? yaziTipiGommeAciklamasi(t) : YAZI_GOMULMEZSE}</p>
        {liste}
      </div>
    );
  }
  if ((t && t.bulunamayan.length > 0) || p.not || p.bekliyor) {
    return (
      <div className="disa-yazi">
        <p className="disa-uyari uyari">
          <strong>Gömülmemiş yazı tipi</strong> — matbaada başka yazı tipiyle basılabilir
        </p>
        {liste}
      </div>
    );
  }
  return null;
}
