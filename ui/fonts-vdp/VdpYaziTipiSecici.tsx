// The font picker of a text field: the program's variable-data fonts, this computer's families (in
// the desktop program) and the fonts uploaded into the job, searchable, each shown in its own face
// once it comes near the visible list; the sample line, the synthetic-style note, the letters the
// printed records need and the font lacks, and the upload of a font file.

import { Fragment, useEffect, useMemo, useRef, useState } from 'react';

import { masaustuMu } from '../shell/calismaKipi';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import type { VeriAlani } from './vdpAlan';
import {
  alanYaziTipi,
  eksikHarfler,
  fontkitYaziTipi,
  sistemYazilari,
  sistemYaziTipleri,
  SISTEM_YAZI_TIPI_GRUBU,
  SISTEM_YAZI_TIPI_ONEKI,
  vdpYaziTipleri,
  yaziTipiBaytlari,
  yaziTipiGruplari,
  yaziTipiKaynakAnahtari,
  YUKLU_YAZI_TIPI_ONEKI,
  VARSAYILAN_VDP_YAZI_TIPI,
  type SistemYaziListesi,
  type YaziTipiKaynagi,
} from './vdpYaziTipleri';

export const ORNEK_SATIR = 'Ağaç Işık Şimşek Öğün 0123';
const YUKLENEN_GRUP = 'Yüklediklerin';

interface Girdi {
  id: string;
  ad: string;
  grup: string;
  not?: string;
}

/** Names compared after Turkish lower-casing, decomposition and removal of accents; "ı" is "i". */
export function aramaAnahtari(s: string): string {
  return s.toLocaleLowerCase('tr-TR').normalize('NFD').replace(/\p{M}/gu, '').replace(/ı/g, 'i');
}

// Every preview face is loaded once for the page's life, under a name of its own.
const yuzler = new Map<string, Promise<string | null>>();

function onizlemeYuzu(kaynak: YaziTipiKaynagi, kitaplik: VarlikKitapligi | null): Promise<string | null> {
  if (kaynak.tur === 'sistem') return Promise.resolve(`"${kaynak.ad}"`);
  const anahtar = yaziTipiKaynakAnahtari(kaynak);
  let p = yuzler.get(anahtar);
  if (!p) {
    const ad = `vdp-onizleme-${yuzler.size}`;
    p = (async () => {
      try {
        const bytes = await yaziTipiBaytlari(kaynak, kitaplik ?? undefined);
        const yuz = new FontFace(ad, bytes.slice().buffer as ArrayBuffer);
        await yuz.load();
        document.fonts.add(yuz);
        return ad;
      } catch {
        return null;
      }
    })();
    yuzler.set(anahtar, p);
  }
  return p;
}

function useOnizlemeYuzu(kaynak: YaziTipiKaynagi | null, kitaplik: VarlikKitapligi | null, etkin = true): string | undefined {
  const [aile, setAile] = useState<string>();
  const anahtar = kaynak ? yaziTipiKaynakAnahtari(kaynak) : '';
  useEffect(() => {
    if (!kaynak || !etkin) return;
    let gec = false;
    void onizlemeYuzu(kaynak, kitaplik).then((a) => !gec && setAile(a ?? undefined));
    return () => {
      gec = true;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [anahtar, etkin]);
  return aile;
}

function GirdiSatiri({ g, secili, vurgulu, kitaplik, kok, sec }: { g: Girdi; secili: boolean; vurgulu: boolean; kitaplik: VarlikKitapligi; kok: HTMLElement | null; sec: () => void }) {
  const el = useRef<HTMLLIElement>(null);
  const [yakin, setYakin] = useState(false);
  useEffect(() => {
    const e = el.current;
    if (!e || yakin || typeof IntersectionObserver !== 'function') {
      if (typeof IntersectionObserver !== 'function') setYakin(true);
      return;
    }
    const g = new IntersectionObserver((k) => k.some((x) => x.isIntersecting) && setYakin(true), { root: kok, rootMargin: '120px 0px' });
    g.observe(e);
    return () => g.disconnect();
  }, [kok, yakin]);
  useEffect(() => {
    if (vurgulu) el.current?.scrollIntoView?.({ block: 'nearest' });
  }, [vurgulu]);
  const aile = useOnizlemeYuzu(alanYaziTipi({ font: g.id }).kaynak, kitaplik, yakin);
  return (
    <li ref={el} role="option" aria-selected={secili} className={(vurgulu ? 'vurgulu ' : '') + (secili ? 'secili' : '')} onPointerDown={(e) => e.preventDefault()} onClick={sec}>
      <span style={aile ? { fontFamily: aile } : undefined}>{g.ad}</span>
      {g.not && <small className="muted"> {g.not}</small>}
    </li>
  );
}

export interface VdpYaziTipiSeciciOzellikleri {
  field: VeriAlani;
  library: VarlikKitapligi;
  libraryRev: number;
  /** The field's texts of the printed records (at most 20,000). */
  metinler: readonly string[];
  onFont: (font: string) => void;
  onAddFont: (file: File) => Promise<{ font: string } | { hata: string }>;
}

export function VdpYaziTipiSecici({ field, library, libraryRev, metinler, onFont, onAddFont }: VdpYaziTipiSeciciOzellikleri) {
  const [acik, setAcik] = useState(false);
  const [arama, setArama] = useState('');
  const [grup, setGrup] = useState('Tümü');
  const [vurgu, setVurgu] = useState(0);
  const [sistem, setSistem] = useState<SistemYaziListesi | null>(null);
  const [yuklemeHatasi, setYuklemeHatasi] = useState('');
  const [eksik, setEksik] = useState<{ harfler: string[]; kayitlar: number[] } | null>(null);
  const kok = useRef<HTMLDivElement>(null);
  const liste = useRef<HTMLUListElement>(null);
  const dosya = useRef<HTMLInputElement>(null);
  const masaustu = masaustuMu();

  useEffect(() => {
    let gec = false;
    void sistemYaziTipleri()
      .then((l) => !gec && setSistem(l))
      .catch(() => undefined);
    return () => {
      gec = true;
    };
  }, []);

  const girdiler = useMemo<Girdi[]>(() => {
    const l: Girdi[] = vdpYaziTipleri.map((y) => ({ id: y.id, ad: y.ad, grup: y.grup, not: y.not }));
    if (sistem) for (const y of sistemYazilari()) l.push({ id: y.id, ad: y.ad, grup: SISTEM_YAZI_TIPI_GRUBU });
    for (const v of library.yaziTipleri()) l.push({ id: YUKLU_YAZI_TIPI_ONEKI + v.key, ad: v.name, grup: YUKLENEN_GRUP });
    // The whole list stands by group, in the groups' order, each group under its heading.
    const sira = (g: string) => {
      const i = (yaziTipiGruplari as readonly string[]).indexOf(g);
      return i >= 0 ? i : g === SISTEM_YAZI_TIPI_GRUBU ? yaziTipiGruplari.length : yaziTipiGruplari.length + 1;
    };
    return l.map((g, i) => ({ g, i })).sort((a, b) => sira(a.g.grup) - sira(b.g.grup) || a.i - b.i).map((x) => x.g);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [sistem, library, libraryRev]);

  const gruplar = ['Tümü', ...yaziTipiGruplari, ...(girdiler.some((g) => g.grup === SISTEM_YAZI_TIPI_GRUBU) ? [SISTEM_YAZI_TIPI_GRUBU] : []), ...(girdiler.some((g) => g.grup === YUKLENEN_GRUP) ? [YUKLENEN_GRUP] : [])];
  const q = aramaAnahtari(arama.trim());
  const suzulen = girdiler.filter((g) => (grup === 'Tümü' || g.grup === grup) && (!q || aramaAnahtari(g.ad).includes(q)));
  const simdiki = field.font || VARSAYILAN_VDP_YAZI_TIPI;
  const simdikiGirdi = girdiler.find((g) => g.id === simdiki);
  const yazi = alanYaziTipi(field);
  const dugmeAilesi = useOnizlemeYuzu(yazi.kaynak, library);

  useEffect(() => {
    if (acik) setVurgu(Math.max(0, suzulen.findIndex((g) => g.id === simdiki)));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [acik]);

  useEffect(() => {
    if (!acik) return;
    const bas = (e: PointerEvent) => {
      if (kok.current && !kok.current.contains(e.target as Node)) setAcik(false);
    };
    document.addEventListener('pointerdown', bas);
    return () => document.removeEventListener('pointerdown', bas);
  }, [acik]);

  // The letters the printed records need and the font lacks; a result for older inputs is dropped.
  const kaynakAnahtari = yaziTipiKaynakAnahtari(yazi.kaynak);
  useEffect(() => {
    let gec = false;
    setEksik(null);
    void (async () => {
      try {
        const f = await fontkitYaziTipi(yazi.kaynak, library);
        const harfler: string[] = [];
        const kayitlar: number[] = [];
        metinler.forEach((m, i) => {
          const e = eksikHarfler(m, (kod) => f.hasGlyphForCodePoint(kod));
          if (!e.length) return;
          kayitlar.push(i);
          for (const h of e) if (!harfler.includes(h)) harfler.push(h);
        });
        if (!gec) setEksik(kayitlar.length ? { harfler, kayitlar } : null);
      } catch {
        // no check without the font
      }
    })();
    return () => {
      gec = true;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [kaynakAnahtari, metinler, libraryRev]);

  const sec = (id: string) => {
    onFont(id);
    setAcik(false);
    setArama('');
  };

  const sahte = [yazi.sahteKalin && 'kalın', yazi.sahteItalik && 'italik'].filter(Boolean) as string[];
  const sistemNotu = sistem && (
    <p className="hint">
      {`Bu bilgisayarda kurulu, Türkçe ve İngilizce harfleri tam, PDF'e gömülebilen ${sistemYazilari().length} aile.`}
      {sistem.eksikHarf > 0 && ` Harfi eksik ${sistem.eksikHarf} yazı tipi gösterilmiyor.`}
      {sistem.izinsiz > 0 && ` Lisansı gömmeye izin vermeyen ${sistem.izinsiz} yazı tipi gösterilmiyor.`}
      {' İşi başka bilgisayarda açarsan o yazı tipi orada da kurulu olmalı.'}
    </p>
  );

  let bulunamadi = '';
  if (simdiki.startsWith(YUKLU_YAZI_TIPI_ONEKI) && !library.yaziTipi(simdiki.slice(YUKLU_YAZI_TIPI_ONEKI.length))) {
    bulunamadi = 'Bu iş için yüklenen yazı tipi bu bilgisayarda yok. Dosyayı yeniden yükle.';
  } else if (simdiki.startsWith(SISTEM_YAZI_TIPI_ONEKI) && !simdikiGirdi) {
    const ad = simdiki.slice(SISTEM_YAZI_TIPI_ONEKI.length);
    bulunamadi = masaustu
      ? `"${ad}" yazı tipi bu bilgisayarda kurulu değil (iş başka bilgisayarda hazırlanmış olabilir). Yazı tipini kur ya da başka bir yazı tipi seç; dışa aktarım durur.`
      : `"${ad}" bilgisayarda kurulu bir yazı tipi; yalnız masaüstü programında kullanılabilir.`;
  }

  return (
    <div className="vdp-yazi-secici" ref={kok}>
      <button
        type="button"
        className="vdp-yazi-dugmesi"
        aria-haspopup="listbox"
        aria-expanded={acik}
        title={`${yazi.ad} — ${girdiler.length} yazı tipinden seç`}
        style={dugmeAilesi ? { fontFamily: dugmeAilesi } : undefined}
        onClick={() => setAcik(!acik)}
      >
        {simdikiGirdi?.ad ?? yazi.ad}
      </button>
      {acik && (
        <div className="vdp-acilir vdp-yazi-listesi">
          <input
            autoFocus
            type="search"
            aria-label="Yazı tipi ara"
            placeholder={`${girdiler.length} yazı tipinde ara…`}
            value={arama}
            onChange={(e) => {
              setArama(e.currentTarget.value);
              setVurgu(0);
            }}
            onKeyDown={(e) => {
              if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
                e.preventDefault();
                setVurgu((v) => Math.max(0, Math.min(suzulen.length - 1, v + (e.key === 'ArrowDown' ? 1 : -1))));
              } else if (e.key === 'Enter') {
                e.preventDefault();
                const g = suzulen[vurgu];
                if (g) sec(g.id);
              } else if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                setAcik(false);
              }
            }}
          />
          <div className="vdp-yazi-gruplari" role="group" aria-label="Yazı tipi grubu">
            {gruplar.map((g) => (
              <button key={g} type="button" aria-pressed={g === grup} onClick={() => setGrup(g)}>
                {g}
              </button>
            ))}
          </div>
          {grup === SISTEM_YAZI_TIPI_GRUBU && sistemNotu}
          <ul ref={liste} role="listbox" aria-label="Yazı tipleri">
            {suzulen.map((g, i) => (
              <Fragment key={g.id}>
                {grup === 'Tümü' && g.grup !== suzulen[i - 1]?.grup && (
                  <li role="presentation" className="vdp-yazi-grup-basligi">
                    {g.grup}
                  </li>
                )}
                <GirdiSatiri g={g} secili={g.id === simdiki} vurgulu={i === vurgu} kitaplik={library} kok={liste.current} sec={() => sec(g.id)} />
              </Fragment>
            ))}
          </ul>
        </div>
      )}
      <p className="vdp-ornek" style={{ fontFamily: dugmeAilesi, fontWeight: field.bold ? 'bold' : undefined, fontStyle: field.italic ? 'italic' : undefined, textDecoration: field.underline ? 'underline' : undefined }}>
        {ORNEK_SATIR}
      </p>
      {sahte.length > 0 && <p className="hint">{`Bu yazı tipinin ${sahte.join(' ve ')} biçimi yok; program üretir (kalın: ince kontur, italik: 12° eğim).`}</p>}
      {eksik && (
        <p className="hint vdp-uyari" role="alert">
          {`Bu yazı tipinde olmayan harf: ${eksik.harfler.slice(0, 12).join(' ')} (${eksik.kayitlar.length} kayıtta: ${eksik.kayitlar
            .slice(0, 5)
            .map((k) => k + 1)
            .join(', ')}${eksik.kayitlar.length > 5 ? ', …' : ''}). Boş basılırdı; dışa aktarım durur. Bu karakterleri taşıyan bir yazı tipi seç (DejaVu Sans hepsini taşır).`}
        </p>
      )}
      {bulunamadi && <p className="hint vdp-uyari">{bulunamadi}</p>}
      <button type="button" className="link" onClick={() => dosya.current?.click()}>
        Kendi yazı tipini yükle (TTF / OTF)…
      </button>
      <input
        ref={dosya}
        type="file"
        hidden
        accept=".ttf,.otf,font/ttf,font/otf,application/x-font-ttf,application/x-font-otf"
        onChange={async (e) => {
          const f = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          if (!f) return;
          setYuklemeHatasi('');
          const r = await onAddFont(f);
          if ('hata' in r) setYuklemeHatasi(`${f.name}: ${r.hata}`);
          else onFont(r.font);
        }}
      />
      {yuklemeHatasi && <p className="vdp-hata">{yuklemeHatasi}</p>}
    </div>
  );
}
