// "Resim ölçüsü": the print size of the pages of a label job that came from image files. A wrong
// resolution written in the file (72 dpi) makes an image print too large; here it gets its size,
// the picture scaled to fit and centred, for all images or the selected one.

import { useState } from 'react';

import { formatInUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { OlcuCifti } from './AyarDenetimleri';
import type { DenetciBaglami } from './denetciBaglami';
import { RESIM_OLCUSU_DEGISTIRILEMEDI, resimOlcusunuDegistir } from './kaynakIslemleri';
import { kaynakIslemHizmetleri } from './kaynakIslemSayfasi';

export interface ResimSayfasi {
  sayfa: number;
  ad: string;
  px: [number, number];
  dpiTahmini: boolean;
  mm: { width: number; height: number };
}

/** The list pages made from image files whose geometry is known. */
export function resimSayfalari(c: DuzenAyarlari): ResimSayfasi[] {
  const kayitlar = c.stickerKaynaklar && typeof c.stickerKaynaklar === 'object' ? (c.stickerKaynaklar as Record<string, unknown>) : {};
  const sonuc: ResimSayfasi[] = [];
  for (const sayfa of new Set(c.order.filter((s): s is number => typeof s === 'number'))) {
    const k = kayitlar[String(sayfa)] as { ad?: unknown; px?: unknown; dpiTahmini?: unknown } | undefined;
    const g = c.pageGeometries?.[sayfa - 1];
    if (!k || !g || !Array.isArray(k.px) || k.px.length < 2) continue;
    sonuc.push({ sayfa, ad: String(k.ad ?? `Sayfa ${sayfa}`), px: [Number(k.px[0]), Number(k.px[1])], dpiTahmini: k.dpiTahmini === true, mm: { width: g.width, height: g.height } });
  }
  return sonuc.sort((a, b) => a.sayfa - b.sayfa);
}

export interface ResimGrubu {
  metin: string;
  adlar: string[];
  dusuk: boolean;
}

/** Images grouped by size, resolution and whether the resolution was assumed. */
export function resimGruplari(resimler: readonly ResimSayfasi[], birim: Birim): ResimGrubu[] {
  const gruplar = new Map<string, { r: ResimSayfasi; dpi: number; adlar: string[] }>();
  for (const r of resimler) {
    const dpi = Math.round(Math.min(r.px[0] / (r.mm.width / 25.4), r.px[1] / (r.mm.height / 25.4)));
    const anahtar = `${r.mm.width.toFixed(2)}x${r.mm.height.toFixed(2)}@${dpi}${r.dpiTahmini ? '?' : ''}`;
    const g = gruplar.get(anahtar);
    if (g) g.adlar.push(r.ad);
    else gruplar.set(anahtar, { r, dpi, adlar: [r.ad] });
  }
  const u = UNIT_LABELS[birim];
  return [...gruplar.values()].map(({ r, dpi, adlar }) => {
    const ad = adlar.length === 1 ? adlar[0] : `${adlar.length} resim (${adlar.slice(0, 2).join(', ')}${adlar.length > 2 ? ', …' : ''})`;
    const tahmin = r.dpiTahmini ? ' · çözünürlük yazmıyordu, 300 dpi sayıldı' : '';
    return { metin: `${ad}: ${formatInUnit(r.mm.width, birim)} × ${formatInUnit(r.mm.height, birim)} ${u} · ${dpi} dpi${tahmin}`, adlar, dusuk: dpi < 150 };
  });
}

const yuzde = (v: number) => Math.round(v * 100) / 100;

export function ResimOlcusuFormu({ b, resimler }: { b: DenetciBaglami; resimler: readonly ResimSayfasi[] }) {
  const seciliSayfa = b.c.order[b.g.selected];
  const secili = resimler.find((r) => r.sayfa === seciliSayfa);
  const bas = secili ?? resimler[0];
  const anahtar = resimler.map((r) => `${r.sayfa}:${r.mm.width}x${r.mm.height}`).join(',');
  return <Form key={anahtar} b={b} resimler={resimler} secili={secili} bas={bas} />;
}

function Form({ b, resimler, secili, bas }: { b: DenetciBaglami; resimler: readonly ResimSayfasi[]; secili?: ResimSayfasi; bas: ResimSayfasi }) {
  const [olcu, setOlcu] = useState({ w: yuzde(bas.mm.width), h: yuzde(bas.mm.height) });
  const uygula = (sayfalar: number[]) => {
    void b.kaynakIslemi?.(
      (j) => resimOlcusunuDegistir(j, olcu, sayfalar, b.y.etkin, b.birim, kaynakIslemHizmetleri({ id: j.id, ad: j.name }, j.source.bytes)),
      RESIM_OLCUSU_DEGISTIRILEMEDI,
    );
  };
  const gruplar = resimGruplari(resimler, b.birim);
  return (
    <div className="resim-olcusu">
      <h3>Resim ölçüsü</h3>
      <p className="hint">
        Resmin baskıdaki ölçüsü. Dosyaya yazılan çözünürlük yanlışsa (ör. 72 dpi) resim olduğundan büyük görünür; buradan düzelt. Resim oranı korunarak bu ölçüye sığar ve ortalanır,
        kalite kaybı olmaz. Geri almak için eski ölçüyü yazıp yeniden uygula.
      </p>
      <OlcuCifti
        label="Resim ölçüsü"
        fields={[
          { label: 'Resim eni', value: olcu.w, min: 1, max: 5000, change: (w) => setOlcu((o) => ({ ...o, w })) },
          { label: 'Resim boyu', value: olcu.h, min: 1, max: 5000, change: (h) => setOlcu((o) => ({ ...o, h })) },
        ]}
      />
      <div className="satir-dugme" role="group" aria-label="Hazır resim ölçüleri">
        {(
          [
            [90, 50],
            [85, 55],
            [50, 90],
          ] as const
        ).map(([w, h]) => (
          <button key={`${w}x${h}`} type="button" onClick={() => setOlcu({ w, h })}>
            {`${w}×${h}`}
          </button>
        ))}
      </div>
      <div className="satir-dugme">
        <button type="button" disabled={b.mesgul} onClick={() => uygula(resimler.map((r) => r.sayfa))}>
          Bütün resimlere uygula
        </button>
        <button type="button" title={secili ? `${secili.ad} bu ölçüye gelir` : 'Soldan bir resim seç'} disabled={b.mesgul || !secili} onClick={() => secili && uygula([secili.sayfa])}>
          Yalnız seçili resme uygula
        </button>
      </div>
      <ul className="resim-listesi" aria-label="Resimlerin ölçüsü">
        {gruplar.map((g) => (
          <li key={g.metin} title={g.adlar.join(', ')} className={g.dusuk ? 'uyari' : undefined}>
            {g.metin}
          </li>
        ))}
      </ul>
    </div>
  );
}
