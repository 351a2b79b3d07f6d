// The eye-mark panel of the marks tab: adds registration marks from PDF, PNG or TIFF files and
// edits each placed mark (position and size on the sheet, layer, faces, the sheets it prints on).
// Every change hands the whole list on.

import { useRef, useState } from 'react';

import { eyeMarkDosyasiOku } from '../cutting/eyeMarkDosyasi';
import { eyeMarkKatmani } from '../cutting/eyeMarkKurallari';
import { turkceSayi, UNIT_LABELS } from '../imposition/birimler';
import type { EyeMark } from '../imposition/duzenAyarlari';
import { AciklamaBalonu } from '../kit/AciklamaBalonu';
import { OlcuKutusu } from '../kit/SayiKutusu';
import { tabakaListesiNotu } from './editorYardimcilari';
import { useBirim } from './useBirim';

const DOSYA_TURLERI = '.pdf,.png,.tif,.tiff,application/pdf,image/png,image/tiff';
const EN_BUYUK_OLCU = 2000;

export interface EyeMarkPaneliOzellikleri {
  marks: readonly EyeMark[];
  onChange: (marks: EyeMark[]) => void;
  tabakaSayisi: number;
  /** Reads a chosen file into a mark; the cutting area's reader by default. */
  dosyaOku?: (dosya: File) => Promise<EyeMark>;
}

export function EyeMarkPaneli({ marks, onChange, tabakaSayisi, dosyaOku = eyeMarkDosyasiOku }: EyeMarkPaneliOzellikleri) {
  const birim = useBirim();
  const [okunuyor, setOkunuyor] = useState(false);
  const [hata, setHata] = useState('');
  const secici = useRef<HTMLInputElement>(null);
  const guncel = useRef(marks);
  guncel.current = marks;

  const degistir = (i: number, degisiklik: Partial<EyeMark>) =>
    onChange(guncel.current.map((m, j) => (j === i ? { ...m, ...degisiklik } : m)));

  const dosyaSecildi = async (dosya: File | undefined) => {
    if (!dosya) return;
    setOkunuyor(true);
    setHata('');
    try {
      const yeni = await dosyaOku(dosya);
      onChange([...guncel.current, yeni]);
    } catch (e) {
      setHata(e instanceof Error && e.message ? e.message : String(e));
    } finally {
      setOkunuyor(false);
      // The same file may be chosen again.
      if (secici.current) secici.current.value = '';
    }
  };

  return (
    <div className="eye-mark-panel">
      <div className="eye-mark-ekle">
        <button type="button" disabled={okunuyor} onClick={() => secici.current?.click()}>
          {okunuyor ? 'Dosya okunuyor…' : 'Eye mark dosyası ekle'}
        </button>
        <AciklamaBalonu etiket="Eye mark dosyası: açıklama">
          {`PDF, PNG veya tek sayfalı TIFF ekle. PDF vektör olarak gömülür; spot renk ve ince çizgiler bozulmaz, kesim işareti için doğrusu budur. Ölçüler ${UNIT_LABELS[birim]}; konum tabakanın sol üst köşesine göredir. Bu işte ${turkceSayi(tabakaSayisi, 0)} tabaka var; istersen işareti yalnız seçtiğin tabakalara bastırabilirsin.`}
        </AciklamaBalonu>
        <input
          ref={secici}
          type="file"
          hidden
          accept={DOSYA_TURLERI}
          aria-label="Eye mark dosyası"
          onChange={(e) => void dosyaSecildi(e.target.files?.[0])}
        />
      </div>
      {hata ? (
        <p className="hata" role="alert">
          {hata}
        </p>
      ) : null}
      {marks.map((m, i) => (
        <div className="eye-mark-card" key={m.id ?? i}>
          <div className="eye-mark-ust">
            {m.pdf ? <span className="eye-mark-tur">PDF</span> : <img src={m.png} alt="Eye mark" />}
            <span className="eye-mark-ad" title={m.name}>
              {m.name}
            </span>
            <button
              type="button"
              className="icon-button"
              aria-label={`${m.name ?? 'Eye mark'} kaldır`}
              onClick={() => onChange(guncel.current.filter((_, j) => j !== i))}
            >
              ×
            </button>
          </div>
          <div className="eye-mark-alanlar">
            <label>
              X
              <OlcuKutusu aria-label="Eye mark X" value={m.x} min={0} max={EN_BUYUK_OLCU} step={0.1} onChange={(x) => degistir(i, { x })} />
            </label>
            <label>
              Y
              <OlcuKutusu aria-label="Eye mark Y" value={m.y} min={0} max={EN_BUYUK_OLCU} step={0.1} onChange={(y) => degistir(i, { y })} />
            </label>
            <label>
              En
              <OlcuKutusu aria-label="Eye mark eni" value={m.width} min={0.1} max={EN_BUYUK_OLCU} step={0.1} onChange={(width) => degistir(i, { width })} />
            </label>
            <label>
              Boy
              <OlcuKutusu aria-label="Eye mark boyu" value={m.height} min={0.1} max={EN_BUYUK_OLCU} step={0.1} onChange={(height) => degistir(i, { height })} />
            </label>
            <label>
              Katman
              <select value={eyeMarkKatmani(m)} onChange={(e) => degistir(i, { layer: e.target.value })}>
                <option value="over">Tasarımın üstünde</option>
                <option value="under">Tasarımın altında</option>
              </select>
            </label>
            <label>
              Uygulanacak yüzler
              <select value={m.faces ?? 'all'} onChange={(e) => degistir(i, { faces: e.target.value as EyeMark['faces'] })}>
                <option value="all">Tüm yüzler</option>
                <option value="front">Ön yüzler</option>
                <option value="back">Arka yüzler</option>
              </select>
            </label>
            <label className="eye-mark-tabakalar">
              Yalnız şu tabakalar
              <input
                type="text"
                inputMode="numeric"
                placeholder="boş = bütün tabakalar"
                value={typeof m.sheets === 'string' ? m.sheets : ''}
                onChange={(e) => degistir(i, { sheets: e.target.value })}
              />
            </label>
            {typeof m.sheets === 'string' && m.sheets !== '' ? <p className="hint">{tabakaListesiNotu(m, tabakaSayisi)}</p> : null}
          </div>
        </div>
      ))}
    </div>
  );
}
