// The shell's own dialogs: the close confirmation, the merge-or-separate choice for several PDFs
// and the delete question of the job list. Each is a dialog in the page's sense (aria-modal), so
// the page guards trap the focus in it and Esc presses its close control.

import { ArrowDown, ArrowUp } from 'lucide-react';
import { useState } from 'react';

import { BIRLESTIRILMIS_AD, type EklemeDosyasi } from './dosyaEkleme';

export function KapanisOnayi({ neden, onKapat, onKal }: { neden: string; onKapat: () => void; onKal: () => void }) {
  return (
    <div className="onay-perde" role="dialog" aria-modal="true" aria-label="Program kapatılsın mı">
      <div className="onay-kutu kapanis-kutu">
        <strong>VelmarQuin kapatılsın mı?</strong>
        <p>{neden}</p>
        <div className="onay-dugmeler">
          <button type="button" onClick={onKapat}>
            Yine de kapat
          </button>
          <button type="button" className="primary" data-kapat autoFocus onClick={onKal}>
            Kapatma
          </button>
        </div>
      </div>
    </div>
  );
}

/**
 * Several PDFs at once (and the jobs home's merge action): add them as separate jobs in the shown
 * order, or merge them into one job under the typed name.
 */
export function PdfEklemeSecimi({
  files,
  onCancel,
  onChoose,
}: {
  files: readonly EklemeDosyasi[];
  onCancel: () => void;
  onChoose: (dosyalar: EklemeDosyasi[], birlestir: boolean, ad: string) => void;
}) {
  const [sira, setSira] = useState<EklemeDosyasi[]>(() => [...files]);
  const [ad, setAd] = useState(BIRLESTIRILMIS_AD);
  const tasi = (i: number, adim: -1 | 1) => {
    const j = i + adim;
    if (j < 0 || j >= sira.length) return;
    const yeni = [...sira];
    [yeni[i], yeni[j]] = [yeni[j], yeni[i]];
    setSira(yeni);
  };
  return (
    <div
      className="modal-shade"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onCancel();
      }}
    >
      <section className="import-dialog pdf-ekleme" role="dialog" aria-modal="true" aria-label="PDF ekleme seçimi">
        <h2>PDF’ler nasıl eklensin?</h2>
        <p>Ayrı işler oluşturabilir veya aşağıdaki sırayla tek PDF olarak birleştirebilirsin.</p>
        <ol className="pdf-ekleme-liste">
          {sira.map((d, i) => (
            <li key={i}>
              <span className="pdf-ekleme-ad">{d.name}</span>
              <button type="button" className="icon-button" aria-label={`${i + 1}. dosyayı yukarı taşı`} title="Yukarı taşı" disabled={i === 0} onClick={() => tasi(i, -1)}>
                <ArrowUp size={14} />
              </button>
              <button
                type="button"
                className="icon-button"
                aria-label={`${i + 1}. dosyayı aşağı taşı`}
                title="Aşağı taşı"
                disabled={i === sira.length - 1}
                onClick={() => tasi(i, 1)}
              >
                <ArrowDown size={14} />
              </button>
            </li>
          ))}
        </ol>
        <label className="control">
          Birleştirilen işin adı
          <input type="text" value={ad} onChange={(e) => setAd(e.target.value)} />
        </label>
        <div className="onay-dugmeler">
          <button type="button" onClick={onCancel}>
            Vazgeç
          </button>
          <button type="button" onClick={() => onChoose(sira, false, ad)}>
            Ayrı işler ekle
          </button>
          <button type="button" className="primary" onClick={() => onChoose(sira, true, ad.trim() || BIRLESTIRILMIS_AD)}>
            Tek iş olarak birleştir
          </button>
        </div>
      </section>
    </div>
  );
}
