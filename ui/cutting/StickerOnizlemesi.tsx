// The nested sheets as SVG: each placed image is defined once (its preview clipped to the bleed
// outline, the white outline, the knife) and referenced per placement with its matrix. Large
// sheets get their references 700 at a time, so that the page stays responsive.

import { useEffect, useMemo, useState } from 'react';

import { formatInUnit, UNIT_LABELS, type Birim } from '../imposition/birimler';
import type { OtoTasmaKipi } from '../imposition/duzenAyarlari';
import { resimTasmaMatrisleri, stickerOtoTasmasi } from '../imposition/otoTasma';
import { kutusu, stickerYerlesimMatrisi, type DikdortgenAlan, type DizimYerlesimi, type YonOkuOnizlemesi } from './dizimGeometri';
import type { Cokgen } from './konturSecenekleri';
import type { StickerGosterimi } from './stickerHatti';
import { sayiYaz } from './stickerIzi';

export const EN_COK_ONIZLEME_TABAKASI = 12;
export const REFERANS_PARCASI = 700;

/** The feed arrow's drawing at its place on the sheet (mm, y downward), as SVG texts. */
export interface StickerOnizlemesiOzellikleri {
  gosterim: StickerGosterimi | null;
  tabaka: { w: number; h: number };
  kenarBoslugu: number;
  yasakAlanlar: readonly (DikdortgenAlan & { ad?: string; cizim?: YonOkuOnizlemesi })[];
  genislikPx: number;
  secili: number | null;
  onSec: (sayfa: number) => void;
  isId: string;
  adlar: (sayfa: number) => string;
  calisiyor: boolean;
  yazi: string;
  hata: string;
  otoTasma?: OtoTasmaKipi;
  beyazKenar: number;
  bicak: string;
  birim?: Birim;
}

function yol(cokgenler: readonly Cokgen[]): string {
  return cokgenler
    .filter((p) => p.length >= 2)
    .map((p) => 'M' + p.map((q) => `${+q.x.toFixed(3)} ${+q.y.toFixed(3)}`).join('L') + 'Z')
    .join('');
}

export function stickerOnizlemeKimligi(isId: string, sayfa: number): string {
  return `stk-${isId.replace(/[^A-Za-z0-9_-]/g, '')}-s${sayfa}`;
}

function TabakaSvg(p: StickerOnizlemesiOzellikleri & { no: number; yerlesimler: DizimYerlesimi[]; gs: StickerGosterimi }) {
  const [adet, setAdet] = useState(Math.min(REFERANS_PARCASI, p.yerlesimler.length));
  useEffect(() => {
    setAdet(Math.min(REFERANS_PARCASI, p.yerlesimler.length));
  }, [p.yerlesimler]);
  useEffect(() => {
    if (adet >= p.yerlesimler.length) return;
    const z = setTimeout(() => setAdet((a) => Math.min(p.yerlesimler.length, a + REFERANS_PARCASI)), 0);
    return () => clearTimeout(z);
  }, [adet, p.yerlesimler.length]);
  const { tabaka } = p;
  const yukseklik = (p.genislikPx * tabaka.h) / tabaka.w;
  const k = p.kenarBoslugu;
  return (
    <svg
      className="sticker-tabaka"
      width={p.genislikPx}
      height={yukseklik}
      viewBox={`0 0 ${tabaka.w} ${tabaka.h}`}
      data-durum={adet >= p.yerlesimler.length ? 'tamam' : 'suruyor'}
      role="img"
      aria-label={`Tabaka ${p.no + 1}`}
    >
      <rect x={0} y={0} width={tabaka.w} height={tabaka.h} fill="#fff" />
      {k > 0 && <rect x={k} y={k} width={Math.max(0, tabaka.w - 2 * k)} height={Math.max(0, tabaka.h - 2 * k)} fill="none" stroke="#9aa4b2" strokeDasharray="2 2" strokeWidth={0.3} />}
      {p.yasakAlanlar.map((r, i) => (
        <rect key={i} className="sticker-yasak" x={r.x} y={r.y} width={r.w} height={r.h} fill="rgba(227,38,45,0.12)" stroke="#e3262d" strokeWidth={0.3}>
          <title>{`${r.ad ?? 'Alan'}: sticker konmaz`}</title>
        </rect>
      ))}
      {p.yasakAlanlar.map(
        (r, i) =>
          r.cizim && (
            <g key={`ok${i}`} className="sticker-yon-oku" transform={`translate(${r.cizim.x} ${r.cizim.y})`} aria-hidden="true">
              <polygon points={r.cizim.ok} fill="#1f2937" />
              {r.cizim.yazi.map((d, j) => (
                <path key={j} d={d} fill="none" stroke="#1f2937" strokeWidth={r.cizim!.kalinlik} strokeLinecap="round" strokeLinejoin="round" />
              ))}
            </g>
          ),
      )}
      {p.yerlesimler.slice(0, adet).map((y, i) => {
        const sayfa = Number(y.id.replace(/^s/, ''));
        const r = p.gs.resimler[sayfa];
        if (!r || r.iz.bos) return null;
        const m = stickerYerlesimMatrisi(y, r.iz.sekil);
        return (
          <use
            key={i}
            href={`#${stickerOnizlemeKimligi(p.isId, sayfa)}`}
            transform={`matrix(${m.map((v) => +v.toFixed(4)).join(' ')})`}
            className={sayfa === p.secili ? 'secili' : undefined}
            onClick={() => p.onSec(sayfa)}
          >
            <title>{`${p.adlar(sayfa)} · ${Math.round(y.donme)}°`}</title>
          </use>
        );
      })}
      {p.secili !== null &&
        p.yerlesimler.slice(0, adet).map((y, i) => {
          const sayfa = Number(y.id.replace(/^s/, ''));
          const r = p.gs.resimler[sayfa];
          if (sayfa !== p.secili || !r || r.iz.bos) return null;
          const m = stickerYerlesimMatrisi(y, r.iz.sekil);
          return <path key={`s${i}`} d={yol(r.iz.sekil.yollar)} transform={`matrix(${m.join(' ')})`} fill="none" stroke="#1f6feb" strokeWidth={0.8} pointerEvents="none" />;
        })}
    </svg>
  );
}

export function StickerOnizlemesi(p: StickerOnizlemesiOzellikleri) {
  const gs = p.gosterim;
  const mod = stickerOtoTasmasi(p.otoTasma, p.beyazKenar);
  const tabakalar = useMemo(() => {
    if (!gs) return [];
    const t: DizimYerlesimi[][] = gs.sonuc.tabakalar.map(() => []);
    for (const y of gs.sonuc.yerlesimler) t[y.tabaka]?.push(y);
    return t;
  }, [gs]);
  if (!gs) return <p className="sticker-onizleme-yazi">{p.calisiyor ? p.yazi || 'Hesaplanıyor…' : p.hata || 'Dizim yok'}</p>;
  const yerlesenSayfalar = [...new Set(gs.sonuc.yerlesimler.map((y) => Number(y.id.replace(/^s/, ''))))];
  const u = p.birim ?? 'mm';
  const olcu = `${formatInUnit(p.tabaka.w, u)}×${formatInUnit(p.tabaka.h, u)} ${UNIT_LABELS[u]}`;
  return (
    <div className="sticker-onizlemesi" aria-label="Sticker tabakaları">
      {p.calisiyor && <p className="sticker-onizleme-yazi">{p.yazi || 'Hesaplanıyor…'}</p>}
      <svg width={0} height={0} className="sticker-tanimlar" aria-hidden="true">
        <defs>
          {yerlesenSayfalar.map((s) => {
            const r = gs.resimler[s];
            if (!r || r.iz.bos) return null;
            const kim = stickerOnizlemeKimligi(p.isId, s);
            const kutu = kutusu(r.iz.tasmaYollari);
            const kopyalar = mod && kutu ? resimTasmaMatrisleri(r.iz.resimMm, kutu, mod) : [];
            const resim = (t?: readonly number[], key?: number) => (
              <image key={key} href={r.onizleme} x={0} y={0} width={r.iz.resimMm.w} height={r.iz.resimMm.h} preserveAspectRatio="none" {...(t ? { transform: `matrix(${t.join(' ')})` } : {})} />
            );
            const yarimTam = p.bicak === 'yarimTam' && r.iz.yarimKesim;
            return (
              <g id={kim} key={s}>
                <clipPath id={`${kim}-k${s}`}>
                  <path d={yol(r.iz.tasmaYollari)} />
                </clipPath>
                {r.iz.beyazYollari && <path d={yol(r.iz.beyazYollari)} fill="#fff" stroke="#c8ced6" strokeWidth={0.2} />}
                <g clipPath={`url(#${kim}-k${s})`}>
                  {resim()}
                  {kopyalar.map((R, i) => resim(R, i))}
                </g>
                {yarimTam ? (
                  <>
                    <path d={yol([...r.iz.yarimKesim!, ...r.iz.delikler])} fill="none" stroke="#d9006c" strokeWidth={0.25} strokeDasharray="1 0.6" />
                    <path d={yol(r.iz.sekil.yollar)} fill="none" stroke="#d9006c" strokeWidth={0.35} />
                  </>
                ) : (
                  <path d={yol([...r.iz.sekil.yollar, ...r.iz.delikler])} fill="none" stroke="#d9006c" strokeWidth={0.3} {...(p.bicak === 'yarim' ? { strokeDasharray: '1 0.6' } : {})} />
                )}
              </g>
            );
          })}
        </defs>
      </svg>
      {tabakalar.length === 0 && (
        <p className="uyari">
          Tabakaya hiç sticker yerleşmedi. Adet gir ya da "Tabakayı doldur"u aç.
        </p>
      )}
      {tabakalar.length > EN_COK_ONIZLEME_TABAKASI && (
        <p className="hint">{`İlk ${EN_COK_ONIZLEME_TABAKASI} tabaka gösteriliyor; toplam ${sayiYaz(tabakalar.length)} tabaka PDF'e girer.`}</p>
      )}
      {tabakalar.slice(0, EN_COK_ONIZLEME_TABAKASI).map((y, i) => {
        const t = gs.sonuc.tabakalar[i];
        return (
          <figure key={i} className="sticker-tabaka-kutusu">
            <figcaption>{`Tabaka ${i + 1} · ${olcu} · ${sayiYaz(y.length)} sticker · doluluk %${Math.round((t?.doluluk ?? 0) * 100)}`}</figcaption>
            <TabakaSvg {...p} no={i} yerlesimler={y} gs={gs} />
          </figure>
        );
      })}
    </div>
  );
}
