// The screen of a label job that has no page yet: it says what to do and offers one button that
// adds PDFs and images as the job's labels, with the progress of the addition and its error texts.

import { ImagePlus, Tags } from 'lucide-react';
import { useRef, useState } from 'react';

import { eklemeDurumMetni, type Ilerleme } from './cokluEkleme';

export const BOS_ETIKET_KABUL = '.pdf,.png,.jpg,.jpeg,.tif,.tiff,application/pdf,image/png,image/jpeg,image/tiff';
const ILERLEME_ARALIGI = 120;

/**
 * The progress callback handed to the addition: it writes `eklemeDurumMetni` and yields to the page
 * once, but skips updates within 120 ms of the last one unless a stage is named or all are done.
 */
export function kisitliIlerleme(
  yaz: (metin: string) => void,
  saat: () => number = () => performance.now(),
  bekle: () => Promise<void> = () => new Promise((coz) => setTimeout(coz, 0)),
): Ilerleme {
  let son = -Infinity;
  return async (n, toplam, asama) => {
    const simdi = saat();
    if (!asama && n < toplam && simdi - son < ILERLEME_ARALIGI) return;
    son = simdi;
    yaz(eklemeDurumMetni(n, toplam, asama));
    await bekle();
  };
}

export interface BosEtiketIsiOzellikleri {
  ad: string;
  /** Adds the files to the job; answers the error texts to show. */
  onResimler: (dosyalar: File[], ilerleme: Ilerleme) => Promise<string[]>;
}

export function BosEtiketIsi({ ad, onResimler }: BosEtiketIsiOzellikleri) {
  const girdi = useRef<HTMLInputElement>(null);
  const [mesgul, setMesgul] = useState(false);
  const [durum, setDurum] = useState('');
  const [hatalar, setHatalar] = useState<string[]>([]);

  const ekle = async (dosyalar: File[]) => {
    if (dosyalar.length === 0) return;
    setMesgul(true);
    setHatalar([]);
    setDurum(eklemeDurumMetni(0, dosyalar.length));
    try {
      setHatalar(await onResimler(dosyalar, kisitliIlerleme(setDurum)));
    } catch (hata) {
      setHatalar([(hata instanceof Error && hata.message) || 'Resimler eklenemedi.']);
    } finally {
      setMesgul(false);
      setDurum('');
    }
  };

  return (
    <div className="bos-etiket">
      <section className="bos-etiket-orta" aria-label="Boş etiket işi">
        <strong>{ad}</strong>
        <p>
          Bu iş boş. Sağdaki Etiket sekmesinden dosyaları (PDF, PNG, JPEG, TIFF) ekle; her resim ya da PDF sayfası bir etiket olur, dizimi ve
          ölçüleri aynı sekmeden ayarlarsın.
        </p>
      </section>
      <aside className="inspector bos-etiket-panel">
        <div className="inspector-tabs" role="tablist" aria-label="Ayar kategorileri">
          <button type="button" role="tab" aria-selected="true" className="secili">
            <Tags size={14} /> Etiket
          </button>
        </div>
        <div className="etiket-sekmesi">
          <button type="button" className="primary" disabled={mesgul} onClick={() => girdi.current?.click()}>
            <ImagePlus size={14} /> {mesgul ? durum || 'Dosyalar okunuyor…' : 'Dosya ekle (PDF / resim)'}
          </button>
          {hatalar.length > 0 && (
            <p className="license-error" role="alert">
              {hatalar.map((h, i) => (
                <span key={i}>
                  {h}
                  <br />
                </span>
              ))}
            </p>
          )}
          <input
            ref={girdi}
            type="file"
            multiple
            hidden
            accept={BOS_ETIKET_KABUL}
            onChange={(e) => {
              const dosyalar = [...(e.currentTarget.files ?? [])];
              e.currentTarget.value = '';
              void ekle(dosyalar);
            }}
          />
        </div>
      </aside>
    </div>
  );
}
