// The job-info and delivery-date dialogs of the jobs home, the pieces the job-ticket dialog shares
// with them (header, frame, the info form), and the delete confirmation.

import { ClipboardList, X } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';

import type { IsBilgileri, IsKaydi } from '../editor/isKaydi';
import { isBilgisiBirlestir, teslimMetni, teslimTarihiniCoz } from './islerMantigi';

const iki = (n: number) => String(n).padStart(2, '0');

/** yyyy-mm-dd of a delivery text that is a date, else an empty text (what a date input takes). */
export function tarihGirdisiDegeri(metin: string | undefined, bugun: Date): string {
  const t = teslimTarihiniCoz(metin, bugun);
  return t ? `${t.getFullYear()}-${iki(t.getMonth() + 1)}-${iki(t.getDate())}` : '';
}

/** dd.mm.yyyy of a date input's yyyy-mm-dd, or an empty text. */
export function girdidenTeslimMetni(deger: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(deger);
  return m ? teslimMetni(new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]))) : '';
}

export function PencereBasligi({ baslik, job, onKapat }: { baslik: string; job?: IsKaydi; onKapat: () => void }) {
  return (
    <header className="ie-bas">
      <ClipboardList size={18} className="ie-simge" aria-hidden="true" />
      <div className="ie-bas-metin">
        <h2>{baslik}</h2>
        {job ? (
          <span className="ie-is" title={job.name}>
            {job.name}
            {job.no ? <span className="ie-no"> · İş no {job.no}</span> : null}
          </span>
        ) : null}
      </div>
      <button type="button" className="icon-button ie-kapat" aria-label="Kapat" title="Kapat (Esc)" data-kapat onClick={onKapat}>
        <X size={18} />
      </button>
    </header>
  );
}

export function Pencere({ etiket, children, onKapat }: { etiket: string; children: ReactNode; onKapat: () => void }) {
  return (
    <div
      className="modal-shade"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onKapat();
      }}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          onKapat();
        }
      }}
    >
      <section className="import-dialog ie-pencere" role="dialog" aria-modal="true" aria-label={etiket}>
        {children}
      </section>
    </div>
  );
}

function TeslimAlani({ deger, onDegis, bugun }: { deger: string; onDegis: (metin: string) => void; bugun: Date }) {
  const girdi = tarihGirdisiDegeri(deger, bugun);
  return (
    <div className="teslim-alani ie-alan">
      <label>
        Teslim
        <span className="teslim-satir">
          <input type="date" value={girdi} onChange={(e) => onDegis(girdidenTeslimMetni(e.target.value))} />
          {deger ? (
            <button type="button" className="icon-button teslim-kaldir" aria-label="Teslim tarihini kaldır" title="Teslim tarihini kaldır" onClick={() => onDegis('')}>
              <X size={14} />
            </button>
          ) : null}
        </span>
      </label>
      {deger && !girdi ? <p className="teslim-eski">Yazılı: “{deger}”. Tarih seçince yerine geçer.</p> : null}
    </div>
  );
}

/** The info form: every change is reported as a patch; `yan` fills the cell beside the delivery date. */
export function IsBilgisiAlanlari({
  bilgi,
  bugun,
  onDegis,
  yan,
}: {
  bilgi: IsBilgileri;
  bugun: Date;
  onDegis: (degisiklik: Partial<IsBilgileri>) => void;
  yan?: ReactNode;
}) {
  const ilk = useRef<HTMLInputElement>(null);
  useEffect(() => ilk.current?.focus(), []);
  const alan = (ad: 'customer' | 'reference' | 'kagit' | 'makine', etiket: string, yerTutucu?: string) => (
    <label className="ie-alan">
      {etiket}
      <input
        ref={ad === 'customer' ? ilk : undefined}
        type="text"
        value={bilgi[ad] ?? ''}
        placeholder={yerTutucu}
        onChange={(e) => onDegis({ [ad]: e.target.value })}
      />
    </label>
  );
  return (
    <div className="ie-alanlar">
      {alan('customer', 'Müşteri')}
      {alan('reference', 'İş / sipariş referansı')}
      {alan('kagit', 'Kâğıt', 'Örn. 150 g kuşe mat')}
      {alan('makine', 'Makine', 'Örn. Heidelberg SM74')}
      <TeslimAlani deger={bilgi.teslim ?? ''} bugun={bugun} onDegis={(teslim) => onDegis({ teslim })} />
      {yan ?? <span className="ie-alan bos" aria-hidden="true" />}
      <label className="ie-alan ie-not">
        Notlar
        <textarea rows={5} value={bilgi.notes ?? ''} placeholder="İşe ait açıklamalar…" onChange={(e) => onDegis({ notes: e.target.value })} />
      </label>
    </div>
  );
}

export function IsBilgileriPenceresi({
  job,
  bugun,
  onKapat,
  onKaydet,
}: {
  job: IsKaydi;
  bugun: Date;
  onKapat: () => void;
  onKaydet: (bilgi: IsBilgileri) => void;
}) {
  const [bilgi, setBilgi] = useState<IsBilgileri>(() => isBilgisiBirlestir(job.info, {}));
  return (
    <Pencere etiket="İş bilgileri" onKapat={onKapat}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          onKaydet(bilgi);
        }}
      >
        <PencereBasligi baslik="İş bilgileri" job={job} onKapat={onKapat} />
        <IsBilgisiAlanlari bilgi={bilgi} bugun={bugun} onDegis={(d) => setBilgi((b) => ({ ...b, ...d }))} />
        <footer className="ie-alt onay-dugmeler">
          <span className="ie-alt-not">İş emrine ve künyeye bunlar basılır</span>
          <button type="button" onClick={onKapat}>
            Vazgeç
          </button>
          <button type="submit" className="primary">
            Kaydet
          </button>
        </footer>
      </form>
    </Pencere>
  );
}

export function TeslimTarihiPenceresi({
  adet,
  ilkTeslim,
  bugun,
  onKapat,
  onKaydet,
}: {
  adet: number;
  ilkTeslim: string | undefined;
  bugun: Date;
  onKapat: () => void;
  onKaydet: (metin: string) => void;
}) {
  const [deger, setDeger] = useState(() => tarihGirdisiDegeri(ilkTeslim, bugun));
  const metin = girdidenTeslimMetni(deger);
  return (
    <Pencere etiket="Teslim tarihi seç" onKapat={onKapat}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          if (metin) onKaydet(metin);
        }}
      >
        <PencereBasligi baslik="Teslim tarihi" onKapat={onKapat} />
        <p className="ie-durum">{adet > 1 ? `Seçili ${adet} işin hepsine aynı tarih yazılır.` : 'İş emrine “gg.aa.yyyy” olarak basılır.'}</p>
        <input className="isler-tarih-kutu" type="date" aria-label="Teslim tarihi" autoFocus value={deger} onChange={(e) => setDeger(e.target.value)} />
        <footer className="ie-alt onay-dugmeler">
          <button type="button" onClick={onKapat}>
            Vazgeç
          </button>
          <button type="submit" className="primary" disabled={!metin}>
            Kaydet
          </button>
        </footer>
      </form>
    </Pencere>
  );
}

export function SilmeOnayi({ baslik, onSil, onVazgec }: { baslik: string; onSil: () => void; onVazgec: () => void }) {
  const sil = useRef<HTMLButtonElement>(null);
  useEffect(() => sil.current?.focus(), []);
  return (
    <div
      className="onay-perde"
      role="dialog"
      aria-modal="true"
      aria-label={baslik}
      onKeyDown={(e) => {
        if (e.key === 'Escape') {
          e.stopPropagation();
          onVazgec();
        }
      }}
    >
      <div className="onay-kutu">
        <strong>{baslik}</strong>
        <p>Bu işlem geri alınamaz. İşin PDF&apos;i ve ayarları bu bilgisayardan silinir.</p>
        <div className="onay-dugmeler">
          <button type="button" data-kapat onClick={onVazgec}>
            Vazgeç
          </button>
          <button type="button" ref={sil} className="primary" onClick={onSil}>
            Sil
          </button>
        </div>
      </div>
    </div>
  );
}
