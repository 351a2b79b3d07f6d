// The floating "PDF denetimi" panel: the check rows by group with their counts, the scan's
// progress, the checks that found nothing and what the check could not measure. The job editor
// owns its state and carries out what the user chooses through the callbacks.

import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

import {
  DENETIM_BASLIKLARI,
  DENETIM_GRUPLARI,
  denetimSatiriAnahtari,
  durumSayilari,
  type DenetimKimligi,
  type DenetimSatiri,
  type DuzeltmeTuru,
} from './denetimListesi';
import './denetim.css';

import type { PanelDurumu } from './denetimListesi';

export type { PanelDurumu };

export interface PdfDenetimiPaneliOzellikleri {
  durum: PanelDurumu;
  satirlar: readonly DenetimSatiri[];
  taranan: ReadonlySet<DenetimKimligi>;
  olculemeyen: readonly string[];
  secili?: string | null;
  onGoster: (satir: DenetimSatiri, sayfa?: number) => void;
  onDuzeltme: (tur: DuzeltmeTuru, acik: boolean) => void;
  onEylem: (tur: 'olcek', deger: number) => void;
  onKapat: () => void;
  mesgul?: boolean;
  bilgi?: { metin: string; hata?: boolean } | null;
}

const SAYFA_DUGMESI = 12;
const SIMGE: Record<DenetimSatiri['durum'], string> = { hata: '✖', uyari: '⚠', iyi: '✓' };

export function DenetimSatiriKutusu({
  satir,
  secili,
  onGoster,
  onDuzeltme,
  onEylem,
  mesgul,
}: {
  satir: DenetimSatiri;
  secili: boolean;
  onGoster: PdfDenetimiPaneliOzellikleri['onGoster'];
  onDuzeltme: PdfDenetimiPaneliOzellikleri['onDuzeltme'];
  onEylem: PdfDenetimiPaneliOzellikleri['onEylem'];
  mesgul?: boolean;
}) {
  const gosterilebilir = (satir.kutular?.length ?? 0) > 0 || !!satir.overprintCercevesi;
  const ilk = satir.sayfalar.slice(0, SAYFA_DUGMESI);
  const kalan = satir.sayfalar.length - ilk.length;
  return (
    <li className={`denetim-satiri ${satir.durum}${secili ? ' secili' : ''}`}>
      <div className="denetim-satiri-ust">
        <span className="denetim-simge" aria-hidden="true">
          {SIMGE[satir.durum]}
        </span>
        <strong>{satir.baslik}</strong>
      </div>
      <p>{satir.metin}.</p>
      {satir.baski && <p className="denetim-baski">Baskıda: {satir.baski}.</p>}
      {(ilk.length > 0 || gosterilebilir) && (
        <div className="denetim-sayfalar">
          {ilk.map((s) => (
            <button
              key={s}
              type="button"
              className="denetim-sayfa"
              title={`${s}. sayfaya git${gosterilebilir ? ' ve önizlemede göster' : ''}`}
              onClick={() => onGoster(satir, s)}
            >
              s. {s}
            </button>
          ))}
          {kalan > 0 && <span className="denetim-kalan">… {kalan} sayfa daha</span>}
          {gosterilebilir && (
            <button
              type="button"
              className="denetim-goster"
              aria-pressed={secili}
              title="Önizlemede çerçeveyle göster"
              onClick={() => onGoster(satir)}
            >
              {' Göster'}
            </button>
          )}
        </div>
      )}
      {satir.duzeltme && (
        <label className="denetim-duzeltme">
          <input
            type="checkbox"
            checked={satir.duzeltme.acik}
            onChange={(e) => onDuzeltme(satir.duzeltme!.tur, e.currentTarget.checked)}
          />{' '}
          {satir.duzeltme.etiket} <span className="denetim-not">(dışa aktarımda)</span>
        </label>
      )}
      {satir.eylem && (
        <button type="button" className="denetim-eylem" disabled={mesgul} onClick={() => onEylem(satir.eylem!.tur, satir.eylem!.deger)}>
          {satir.eylem.etiket}
        </button>
      )}
      {!satir.duzeltme && satir.oneri && <p className="denetim-oneri">Öneri: {satir.oneri}.</p>}
    </li>
  );
}

function Katlanir({ baslik, children }: { baslik: string; children: ReactNode }) {
  return (
    <details className="denetim-katlanir">
      <summary>{baslik}</summary>
      {children}
    </details>
  );
}

/** The summary line: counts by state, or the clean message, and the scan's progress. */
export function denetimOzeti(durum: PanelDurumu, satirlar: readonly DenetimSatiri[]): string {
  const taraniyor = durum.durum === 'taraniyor';
  let metin: string;
  if (satirlar.length === 0) metin = taraniyor ? 'Denetleniyor…' : '✓ Sorun bulunmadı.';
  else {
    const n = durumSayilari(satirlar);
    metin = [n.hata ? `${n.hata} sorun` : '', n.uyari ? `${n.uyari} uyarı` : '', n.iyi ? `${n.iyi} düzeltilecek` : '']
      .filter(Boolean)
      .join(' ');
  }
  if (durum.durum === 'taraniyor' && durum.toplam && durum.toplam > 0)
    metin += ` · taranıyor ${Math.min(100, Math.round(((durum.biten ?? 0) / durum.toplam) * 100))}%`;
  return metin;
}

export function PdfDenetimiPaneli(p: PdfDenetimiPaneliOzellikleri) {
  const kutu = useRef<HTMLDivElement>(null);
  const [yukseklik, setYukseklik] = useState<number | undefined>(undefined);
  useLayoutEffect(() => {
    const olc = () => {
      const ust = kutu.current?.getBoundingClientRect().top ?? 0;
      setYukseklik(Math.max(160, window.innerHeight - ust - 12));
    };
    olc();
    window.addEventListener('resize', olc);
    return () => window.removeEventListener('resize', olc);
  }, []);
  const { onKapat } = p;
  useEffect(() => {
    const tus = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onKapat();
    };
    window.addEventListener('keydown', tus);
    return () => window.removeEventListener('keydown', tus);
  }, [onKapat]);

  const taraniyor = p.durum.durum === 'taraniyor';
  const temizler = [...p.taranan].filter((k) => !p.satirlar.some((s) => s.kimlik === k));
  return (
    <div ref={kutu} className="pdf-denetimi" role="dialog" aria-label="PDF denetimi" style={yukseklik ? { maxHeight: yukseklik } : undefined}>
      <header className="pdf-denetimi-baslik">
        <span>PDF denetimi</span>
        <button type="button" aria-label="Kapat" title="Kapat (Esc)" onClick={p.onKapat}>
          ×
        </button>
      </header>
      {p.durum.durum === 'yok' ? (
        <p className="denetim-neden">{p.durum.neden}</p>
      ) : (
        <>
          <p className="denetim-ozet" aria-live="polite">
            {denetimOzeti(p.durum, p.satirlar)}
          </p>
          {p.bilgi &&
            (p.bilgi.hata ? (
              <p role="alert" className="denetim-bilgi hata">
                {p.bilgi.metin}
              </p>
            ) : (
              <p role="status" className="denetim-bilgi">
                {p.bilgi.metin}
              </p>
            ))}
          {DENETIM_GRUPLARI.map((g) => {
            const satirlar = p.satirlar.filter((s) => g.kimlikler.includes(s.kimlik));
            if (satirlar.length === 0) return null;
            return (
              <section key={g.ad} className="denetim-grubu" aria-label={g.ad}>
                <h3>{g.ad}</h3>
                <ul>
                  {satirlar.map((s) => {
                    const anahtar = denetimSatiriAnahtari(s);
                    return (
                      <DenetimSatiriKutusu
                        key={anahtar}
                        satir={s}
                        secili={p.secili === anahtar}
                        onGoster={p.onGoster}
                        onDuzeltme={p.onDuzeltme}
                        onEylem={p.onEylem}
                        mesgul={p.mesgul}
                      />
                    );
                  })}
                </ul>
              </section>
            );
          })}
          {temizler.length > 0 && (
            <Katlanir baslik={`Sorun yok: ${temizler.length} denetim${taraniyor ? ' (sürüyor)' : ''}`}>
              <ul className="denetim-temiz">
                {temizler.map((k) => (
                  <li key={k}>{DENETIM_BASLIKLARI[k]}</li>
                ))}
              </ul>
            </Katlanir>
          )}
          {p.olculemeyen.length > 0 && (
            <Katlanir baslik="Bu denetimin ölçmedikleri">
              <ul className="denetim-olculemeyen">
                {p.olculemeyen.map((n) => (
                  <li key={n}>{n}</li>
                ))}
              </ul>
            </Katlanir>
          )}
          <footer className="denetim-dip">
            Onay kutuları dışa aktarma seçenekleridir: PDF’e dokunmaz, düzeltme kayıtta yapılır (Dışa aktar penceresinde de aynı seçenek).
          </footer>
        </>
      )}
    </div>
  );
}
