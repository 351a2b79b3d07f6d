// The sheet-size controls: `PaperPicker` (the "Tabaka formatı" drop-down) and `SheetFormats` (the
// picker with the button and form that save the current size as a paper size of the user's own).
// Thin over the rules in imposition/kagitEbatlari.

import { ChevronDown, Plus } from 'lucide-react';
import { useEffect, useId, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';

import { editTextInUnit, parseInUnit, UNIT_LABELS } from '../imposition/birimler';
import {
  KAGIT_KAYDEDILEMEDI,
  kagitListesiYeri,
  kagitSecenekleri,
  kagitSeciciTusu,
  PAPER_SIZES_EVENT,
  paperLabel,
  samePaperSize,
  savedPaperSizes,
  savePaperSizes,
  STANDARD_PAPERS,
  validatePaperSize,
  YENI_KAGIT_SECENEGI,
  type KagitEbadi,
  type SeciciDurumu,
} from '../imposition/kagitEbatlari';
import { useBirim } from './useBirim';

/** A small paper glyph: portrait, landscape or square. */
export function KagitSimgesi({ width, height }: { width: number; height: number }) {
  const [w, h] = width < height ? [12, 18] : width > height ? [18, 12] : [14, 14];
  return (
    <svg className="paper-glyph" width={22} height={22} viewBox="0 0 24 24" fill="none" aria-hidden="true">
      <rect x={(24 - w) / 2} y={(24 - h) / 2} width={w} height={h} rx={1} stroke="currentColor" strokeWidth={1.6} />
    </svg>
  );
}

export interface PaperPickerOzellikleri {
  width: number;
  height: number;
  saved: readonly KagitEbadi[];
  onChange: (w: number, h: number) => void;
  onAdd: () => void;
}

export function PaperPicker({ width, height, saved, onChange, onAdd }: PaperPickerOzellikleri) {
  const birim = useBirim();
  const kimlik = useId();
  const tetik = useRef<HTMLButtonElement>(null);
  const liste = useRef<HTMLUListElement>(null);
  const secenekler = kagitSecenekleri(width, height, saved);
  const adet = secenekler.kagitlar.length + 1;
  const baslangic = Math.max(0, secenekler.mevcut);
  const [d, setD] = useState<SeciciDurumu>({ acik: false, imlec: baslangic, arama: '', sonTus: -1e9 });
  const [yer, setYer] = useState<CSSProperties>({});

  const kapat = () => setD((x) => ({ ...x, acik: false }));
  const sec = (i: number) => {
    kapat();
    if (i >= secenekler.kagitlar.length) onAdd();
    else onChange(secenekler.kagitlar[i].width, secenekler.kagitlar[i].height);
  };

  useLayoutEffect(() => {
    if (!d.acik || !tetik.current) return;
    const r = tetik.current.getBoundingClientRect();
    const y = kagitListesiYeri(r, window.innerWidth, window.innerHeight);
    setYer({
      position: 'fixed',
      left: y.left,
      width: y.width,
      maxHeight: y.maxHeight,
      ...(y.asagi ? { top: y.dikey } : { bottom: y.dikey }),
    });
  }, [d.acik]);

  useEffect(() => {
    if (!d.acik) return;
    // Scrolls the list alone: scrollIntoView would also scroll a panel around the picker, and
    // that scroll closes the list.
    const l = liste.current;
    const el = l?.querySelector<HTMLElement>('[data-imlec="1"]');
    if (!l || !el) return;
    if (el.offsetTop < l.scrollTop) l.scrollTop = el.offsetTop;
    else if (el.offsetTop + el.offsetHeight > l.scrollTop + l.clientHeight) l.scrollTop = el.offsetTop + el.offsetHeight - l.clientHeight;
  }, [d.acik, d.imlec]);

  useEffect(() => {
    if (!d.acik) return;
    const disari = (e: Event) => {
      const t = e.target as Node;
      if (!liste.current?.contains(t) && !tetik.current?.contains(t)) kapat();
    };
    const kaydirma = (e: Event) => {
      if (!liste.current?.contains(e.target as Node)) kapat();
    };
    window.addEventListener('pointerdown', disari, true);
    window.addEventListener('scroll', kaydirma, true);
    window.addEventListener('resize', kapat);
    return () => {
      window.removeEventListener('pointerdown', disari, true);
      window.removeEventListener('scroll', kaydirma, true);
      window.removeEventListener('resize', kapat);
    };
  }, [d.acik]);

  let sira = 0;
  return (
    <div className="paper-picker">
      <span className="paper-picker-baslik" id={`${kimlik}-baslik`}>
        Tabaka formatı
      </span>
      <button
        ref={tetik}
        type="button"
        role="combobox"
        aria-expanded={d.acik}
        aria-controls={`${kimlik}-liste`}
        aria-labelledby={`${kimlik}-baslik`}
        className="paper-picker-tetik"
        onClick={() => setD((x) => (x.acik ? { ...x, acik: false } : { ...x, acik: true, imlec: baslangic }))}
        onBlur={kapat}
        onKeyDown={(e) => {
          const s = kagitSeciciTusu(d, e, adet, secenekler.kagitlar.map((k) => k.name), baslangic, performance.now());
          if (s.isle) e.preventDefault();
          if (e.key === 'Escape' && d.acik) e.stopPropagation();
          setD(s.durum);
          if (s.sec !== undefined) sec(s.sec);
        }}
      >
        <KagitSimgesi width={width} height={height} />
        <span>{paperLabel(secenekler.gosterilen, birim)}</span>
        <ChevronDown size={14} />
      </button>
      {d.acik && (
        <ul
          ref={liste}
          id={`${kimlik}-liste`}
          role="listbox"
          aria-labelledby={`${kimlik}-baslik`}
          className="paper-picker-liste"
          style={yer}
          onPointerDown={(e) => e.preventDefault()}
        >
          {secenekler.gruplar.map((g) => (
            <li key={g.label} role="presentation">
              <div className="paper-picker-grup">{g.label}</div>
              <ul role="group" aria-label={g.label}>
                {g.papers.map((k) => {
                  const i = sira++;
                  const secili = k.width === width && k.height === height;
                  return (
                    <li
                      key={`${g.label}-${k.name}`}
                      role="option"
                      aria-selected={secili}
                      data-imlec={d.imlec === i ? '1' : undefined}
                      className={`${secili ? 'secili' : ''}${d.imlec === i ? ' imlec' : ''}`}
                      onClick={() => sec(i)}
                    >
                      <KagitSimgesi width={k.width} height={k.height} /> {paperLabel(k, birim)}
                    </li>
                  );
                })}
              </ul>
            </li>
          ))}
          <li
            role="option"
            aria-selected={false}
            data-imlec={d.imlec === adet - 1 ? '1' : undefined}
            className={d.imlec === adet - 1 ? 'imlec' : ''}
            onClick={() => sec(adet - 1)}
          >
            <Plus size={22} strokeWidth={1.6} aria-hidden="true" /> {YENI_KAGIT_SECENEGI}
          </li>
        </ul>
      )}
    </div>
  );
}

/** The saved paper sizes, kept up to date with this and other windows. */
export function useKayitliKagitlar(): readonly KagitEbadi[] {
  const [liste, setListe] = useState<readonly KagitEbadi[]>(() => savedPaperSizes());
  useEffect(() => {
    const yenile = () => setListe(savedPaperSizes());
    window.addEventListener(PAPER_SIZES_EVENT, yenile);
    window.addEventListener('storage', yenile);
    return () => {
      window.removeEventListener(PAPER_SIZES_EVENT, yenile);
      window.removeEventListener('storage', yenile);
    };
  }, []);
  return liste;
}

export function SheetFormats({ width, height, onChange }: { width: number; height: number; onChange: (w: number, h: number) => void }) {
  const birim = useBirim();
  const kayitli = useKayitliKagitlar();
  const [form, setForm] = useState<{ ad: string; en: string; boy: string; mesaj: string } | null>(null);
  const bilinen = [...STANDARD_PAPERS, ...kayitli].some((k) => samePaperSize(k, width, height));
  const virgullu = (mm: number) => editTextInUnit(mm, birim).replace('.', ',');
  const formuAc = () => setForm({ ad: '', en: editTextInUnit(width, birim), boy: editTextInUnit(height, birim), mesaj: '' });
  const birimEki = birim === 'mm' ? '' : ` (${UNIT_LABELS[birim]})`;

  const kaydet = () => {
    if (!form) return;
    const oku = (metin: string, gosterilen: number) =>
      birim === 'mm' ? Number(metin) : parseInUnit(metin, birim, editTextInUnit(gosterilen, birim), gosterilen);
    const aday: KagitEbadi = { name: form.ad.trim(), width: oku(form.en, width), height: oku(form.boy, height) };
    const guncel = savedPaperSizes();
    const mesaj = validatePaperSize(aday, [...STANDARD_PAPERS, ...guncel], birim);
    if (mesaj) return setForm({ ...form, mesaj });
    if (!savePaperSizes([...guncel, aday])) return setForm({ ...form, mesaj: KAGIT_KAYDEDILEMEDI });
    onChange(aday.width, aday.height);
    setForm(null);
  };

  return (
    <div className="sheet-formats">
      <PaperPicker width={width} height={height} saved={kayitli} onChange={onChange} onAdd={formuAc} />
      <button
        type="button"
        className="sheet-formats-kaydet"
        disabled={bilinen}
        title={bilinen ? undefined : `Bu ölçüyü (${virgullu(width)} × ${virgullu(height)} ${UNIT_LABELS[birim]}) kâğıt ebadı olarak kaydet; adıyla Tabaka formatı listesine gelir`}
        onClick={formuAc}
      >
        {bilinen ? (
          'Bu kâğıt ebadı kayıtlı'
        ) : (
          <>
            <Plus size={14} aria-hidden="true" />
            Kâğıt ebatlarına ekle
          </>
        )}
      </button>
      {form && (
        <div className="sheet-formats-form" role="group" aria-label="Yeni kâğıt ebadı">
          <strong>Yeni kâğıt ebadı</strong>
          <label>
            Ebat adı
            <input autoFocus value={form.ad} placeholder="Örn. Özel kartvizit tabakası" onChange={(e) => setForm({ ...form, ad: e.target.value })} />
          </label>
          {(['en', 'boy'] as const).map((alan) => (
            <label key={alan}>
              {alan === 'en' ? 'Yeni ebat eni' : 'Yeni ebat boyu'}
              {birimEki}
              <input
                type={birim === 'mm' ? 'number' : 'text'}
                inputMode="decimal"
                min={birim === 'mm' ? 1 : undefined}
                max={birim === 'mm' ? 2000 : undefined}
                value={form[alan]}
                onChange={(e) => setForm({ ...form, [alan]: e.target.value })}
              />
            </label>
          ))}
          {form.mesaj && <p className="fs-bad">{form.mesaj}</p>}
          <div className="onay-dugmeler">
            <button type="button" onClick={() => setForm(null)}>
              Vazgeç
            </button>
            <button type="button" className="primary" onClick={kaydet}>
              Ebadı kaydet
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
